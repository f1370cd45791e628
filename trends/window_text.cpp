// What the trends window tells in words: the statistics of the view, the
// line under the buttons, and the title of an exported image.
#include "panel/connection.h"
#include "rte/serial.h"
#include "spc/text.h"
#include "trends/live_history.h"
#include "trends/trends_window.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace varnik::trends {

using namespace spc;

namespace {

constexpr int Width = 10; // of a column of the tables

// One line of fixed-width columns: the name, then each value right-aligned.
std::string Columns(const std::string &name, std::initializer_list<std::string> values) {
    // Both widths are minimums, so a longer name or value is not cut but pushes the rest of its
    // line to the right. Four values of normal length make 6 + 4 * 10 = 46 characters, well inside
    // the buffer.
    char text[160];
    int n = std::snprintf(text, sizeof text, "%-6s", name.c_str());
    // n is the write position and also sets the room left. It has to stay below the buffer size,
    // because that subtraction is unsigned.
    for (const std::string &v : values)
        n += std::snprintf(text + n, sizeof text - static_cast<size_t>(n), "%*s", Width, v.c_str());
    return std::string(text) + "\n";
}

// "day.csv", or "7 files, day-1.csv to day-7.csv".
std::string Files(const std::vector<std::string> &paths) {
    // A single path is returned as given, while a longer list is told by its count and its two
    // ends. The list must hold at least one path, since front() and back() need an element.
    if (paths.size() == 1) return paths[0];
    return std::to_string(paths.size()) + " files, " + FileName(paths.front()) + " to " +
           FileName(paths.back());
}

// Needs at least one row. rows.to is one past the last, so for rows 100 to 250 the two times are
// those of readings 100 and 249.
std::string ViewText(const rte::TrendData &data, const ControlCharts &charts, Rows rows) {
    std::string text = "In view\n  " + DateTime(data.Time(rows.from)) + "\n  " +
                       DateTime(data.Time(rows.to - 1)) + "\n  " + Grouped(rows.Count()) +
                       " readings";
    if (const auto &s = charts.subgroups) {
        // Subgroups are matched by time, not by row number. Meeting returns a first and an end
        // index, the end not included, so 3 and 8 are told as 5 subgroups.
        const auto [first, end] = s->Meeting(data.Time(rows.from), data.Time(rows.to - 1));
        text += ", " + Counted(end - first, "subgroup") + " of " + SubgroupText(s->Size());
    }
    return text + "\n\n";
}

std::string ChannelTable(const rte::TrendData &data, Rows rows) {
    std::string text = Columns("", {"min", "max", "mean", "sd"});
    for (int lane = 0; lane < ChartChannels; ++lane) {
        const rte::TrendData::Summary s = data.Summarize(lane, rows.from, rows.to);
        text += Columns(LaneName(lane), {Fixed(s.min, 0), Fixed(s.max, 0), Fixed(s.Mean(), 1),
                                         Fixed(s.Deviation(), 2)});
    }
    return text;
}

// The colour numbers, the most frequent first, with their running total.
std::string ParetoText(const rte::TrendData &data, Rows rows) {
    std::string text = "\n" + Columns("C-No", {"share", "total", "readings"});
    int64_t total = 0;
    // The loop does not sort; the order is that of ColourShares. Counts of 60, 30 and 10 in 100
    // readings give totals of 60, 90 and 100 percent.
    for (const auto &[number, n] : ColourShares(data, rows)) {
        total += n;
        // NoColour marks readings without a colour number and is not a number to show. Its
        // readings still count in the running total.
        text += Columns(number == NoColour ? "none" : std::to_string(number),
                        {Percent(n, rows.Count()), Percent(total, rows.Count()), Grouped(n)});
    }
    return text;
}

std::string CapabilityLine(const char *name, const Capability &c) {
    return "  " + std::string(name) + " mean " + Fixed(c.mean, 1) + " %, sd " + Fixed(c.sd, 1) +
           " %, Cpk " + Fixed(c.cpk, 2) + "\n";
}

// Dereferences the reference unchecked and takes shares of rows.Count(), so the caller must first
// make sure that there is a taught row and that the view is not empty, as StatisticsText does.
std::string TaughtRowText(const TrendSet &set, Rows rows) {
    const TaughtRow &r = *set.Reference();
    const rte::TrendData &data = *set.Data();
    // Two separate judgements of the same rows. A reading can miss both the circle and the band,
    // so the two counts below are not parts of one sum.
    const Capability circle = CircleCapability(data, rows), band = BandCapability(data, rows);
    return "\nRow " + std::to_string(r.row) + ": X " + std::to_string(r.x) + ", Y " +
           std::to_string(r.y) + ", CTO " + std::to_string(r.cto) + ",\n       INT " +
           std::to_string(r.intensity) + ", ITO " + std::to_string(r.ito) +
           "\n  outside the circle:  " + Grouped(circle.outside) + " (" +
           Percent(circle.outside, rows.Count()) +
           ")\n  outside INT +/- ITO: " + Grouped(band.outside) + " (" +
           Percent(band.outside, rows.Count()) + ")\n" + CapabilityLine("DIST", circle) +
           CapabilityLine("INT-DEV", band);
}

// Call only when the charts have a baseline, because the entry of each lane is dereferenced. n is
// the subgroup size the limits are worked out for, 1 for single readings.
std::string LimitsTable(const ControlCharts &charts, int64_t n) {
    std::string text = Columns("", {"centre", "sigma", "low", "high"});
    for (int lane = 0; lane < ChartChannels; ++lane) {
        const ChartBaseline &b = *charts.baseline[lane];
        const Limits l = b.MeanLimits(n);
        text += Columns(LaneName(lane),
                        {Fixed(b.centre, 1), Fixed(b.sigma, 2), Fixed(l.low, 1), Fixed(l.high, 1)});
    }
    return text;
}

// The separator goes in front of a part once there is text before it, so "a" and "b" with ", "
// give "a, b". An empty list gives an empty string.
std::string Joined(const std::vector<std::string> &parts, const std::string &between) {
    std::string text;
    for (const std::string &part : parts)
        text += (text.empty() ? "" : between) + part;
    return text;
}

// "7 files, day-1.csv to day-7.csv" and how they lie over the rows shown,
// with the mean and sd of each channel of their rows in view.
std::string OverlayText(const Opened &overlay, Align align, Rows rows) {
    // The rows index the overlay's own set, not the shown one, so they must come from
    // OverlayInView() and not from InView().
    const rte::TrendData &data = *overlay.set->Data();
    std::string text = "\nOverlay: " + Files(overlay.paths) + "\n  " +
                       (align == Align::Starts ? "aligned at the starts" : "by time of day") +
                       ", " + Grouped(rows.Count()) + " readings in view\n";
    // The files and the alignment are told even when no overlay reading is in view; only the table
    // is left out, as there is nothing to summarize.
    if (rows.Count() == 0) return text;
    text += Columns("", {"mean", "sd"});
    for (int lane = 0; lane < ChartChannels; ++lane) {
        const rte::TrendData::Summary s = data.Summarize(lane, rows.from, rows.to);
        text += Columns(LaneName(lane), {Fixed(s.Mean(), 1), Fixed(s.Deviation(), 2)});
    }
    return text;
}

} // namespace

// How many subgroups each rule flagged in each channel: "X run of 8 (13)".
std::vector<std::string> TrendsWindow::Fired() const {
    // Ordered by channel, then by rule as in AllRules. A rule that flagged nothing adds no entry,
    // so an empty list means that none fired, and the callers test for just that.
    std::vector<std::string> fired;
    for (int lane = 0; lane < ChartChannels; ++lane)
        for (Rule rule : AllRules)
            if (const size_t n = charts_.Flagged(lane, rule).size(); n > 0)
                fired.push_back(std::string(LaneName(lane)) + " " + RuleName(rule) + " (" +
                                Grouped(int64_t(n)) + ")");
    return fired;
}

std::string TrendsWindow::RulesText() const {
    // EWMA is a setting of its own beside the set of rules, so it is joined on here. With no rules
    // and a lambda of 0.2 the text is the EWMA part alone, without the "; ".
    std::string rules = RuleNames(settings_.rules);
    if (settings_.ewma)
        rules += std::string(rules.empty() ? "" : "; ") + "EWMA " + Fixed(settings_.lambda, 2);
    return rules.empty() ? "none" : rules;
}

// Where the baseline comes from: the span, or the file with the sensor,
// span and subgroups it was made of.
std::string TrendsWindow::BaselineText() const {
    const ControlCharts &c = charts_;
    // Without a loaded file the counts come from the charts, which worked the baseline out from a
    // span of the shown data. With one they come from the file, as the data it was made of need
    // not be at hand.
    if (!loaded_) {
        const std::string limits = c.subgroups ? "\n  limits for n = " + Grouped(c.baselineSize) +
                                                     " (each subgroup by its n)\n"
                                               : " limits of single\n  readings, sigma from "
                                                 "moving ranges\n";
        return "Baseline: " +
               (c.subgroups ? Grouped(c.baselineSubgroups) + " subgroups, " : std::string()) +
               Grouped(c.baselineReadings) + " readings;" + limits;
    }
    const Baseline &b = loaded_->baseline;
    // The count follows how the file was made (b.subgroups), the last line how the charts are
    // drawn now (c.subgroups). The two can differ, so neither test can stand in for the other.
    return "Baseline: " + FileName(loaded_->path) + "\n  " +
           (b.ident.empty() ? std::string("sensor not known") : b.ident) + "\n  " +
           DateTime(b.from) + " to " + DateTime(b.to) + ",\n  " +
           (b.subgroups > 0 ? Grouped(b.subgroups) + " subgroups of " + SubgroupText(b.subgroup)
                            : Grouped(b.readings) + " raw readings") +
           "\n  parameter set " + b.parameters.Digest() + "\n" +
           (c.subgroups ? "  limits for n = " + Grouped(b.size) + " (each subgroup by its n)\n"
                        : "  limits of single readings\n");
}

std::string TrendsWindow::StatisticsText() const {
    const Rows rows = InView();
    const rte::TrendData &data = *shown_->Data();
    // An empty view is caught first, because ViewText reads the row before rows.to, and that row
    // would lie outside the view.
    std::string text = rows.Count() == 0 ? "No readings in view.\n"
                                         : ViewText(data, charts_, rows) +
                                               ChannelTable(data, rows) + ParetoText(data, rows);
    // Both conditions guard TaughtRowText, which checks neither itself.
    if (rows.Count() > 0 && shown_->Reference()) text += TaughtRowText(*shown_, rows);
    const ControlCharts &c = charts_;
    if (c.subgroups) {
        const std::string kind = c.subgroups->SpreadKind() == Spread::Range ? "R" : "s";
        text += "\nSubgroups of " + SubgroupText(c.subgroups->Size()) + ": X-bar and " + kind +
                " charts\n";
        if (!c.HasBaseline()) text += "No baseline: zoom to a steady span\nand press BASELINE.\n";
    }
    if (c.HasBaseline()) {
        // The n of the limits table: 1 for single readings, otherwise the size stored with the
        // loaded baseline, otherwise the size the charts found. It must agree with the n that
        // BaselineText names just above the table.
        const int64_t n = !c.subgroups ? 1 : loaded_ ? loaded_->baseline.size : c.baselineSize;
        // With subgroups their paragraph has already set off this block with a blank line. For
        // single readings that paragraph is missing, so the line break is added here.
        text += (c.subgroups ? "" : "\n") + BaselineText() + LimitsTable(c, n);
        if (c.subgroups)
            text += "Rules: " + RulesText() + "\n  " +
                    (Fired().empty() ? "none fired" : Joined(Fired(), "\n  ")) + "\n";
    }
    if (overlay_.set) text += OverlayText(overlay_, align_, OverlayInView());
    return text;
}

std::string TrendsWindow::SourceText() const {
    // The sources exclude each other and are asked in this order: remote, recording, live. An
    // empty live history is handled before the last case, which needs a first reading to tell the
    // time of.
    const rte::TrendData &data = *shown_->Data();
    std::string text;
    if (IsRemote())
        text = remote_->SourceText();
    else if (!IsLive())
        text =
            Files(recording_.paths) + ": " + Grouped(data.Size()) + " readings" + recording_.note;
    else if (data.Size() == 0)
        text = "LIVE: no readings yet. Press GO in the main window.";
    else
        text = "LIVE: " + Grouped(data.Size()) + " readings shown by GO since " +
               DateTime(data.Time(data.First())) + " (the last 24 hours are kept)" + LiveSeamText();
    // Added after the choice above, so an overlay is named whichever source is shown.
    if (overlay_.set) text += "; overlay " + Files(overlay_.paths);
    return text;
}

std::vector<std::string> TrendsWindow::ImageTitle() const {
    const Rows rows = InView();
    const rte::TrendData &data = *shown_->Data();
    // The live name is put together from the connection as it stands at this call, not from
    // anything stored with the readings.
    const std::string source = IsRemote() ? remote_->SourceName()
                               : IsLive() ? "LIVE: " + std::string(panel::conn.szIdent) + " on " +
                                                rte::ComPortDevice(panel::conn.com)
                                          : Files(recording_.paths);
    // As in the statistics, the last reading in view is rows.to - 1, so an empty view gets words
    // instead of times.
    std::string span = rows.Count() > 0 ? DateTime(data.Time(rows.from)) + " to " +
                                              DateTime(data.Time(rows.to - 1))
                                        : "no readings";
    std::vector<std::string> title{source + "   " + span};
    const ControlCharts &c = charts_;
    const std::string subgroup = "Subgroup " + SubgroupText(settings_.size) + "; baseline ";
    // A loaded baseline goes before a span in the settings. The empty string is the case of
    // neither.
    const std::string baseline =
        loaded_ ? FileName(loaded_->path) + " (" + DateTime(loaded_->baseline.from) + " to " +
                      DateTime(loaded_->baseline.to) + ")"
        : settings_.baseline
            ? DateTime(settings_.baseline->first) + " to " + DateTime(settings_.baseline->second)
            : std::string();
    // The charts decide whether there is a baseline to name, not the settings. The fired rules are
    // added only with subgroups, like in the statistics.
    if (!c.HasBaseline())
        title.push_back(subgroup + "none");
    else
        title.push_back(
            subgroup + baseline + "; rules " + RulesText() +
            (c.subgroups ? "; fired: " + (Fired().empty() ? "none" : Joined(Fired(), ", ")) : ""));
    // Capability needs a taught row to measure against and readings to measure, so the line is
    // left out when either is missing.
    if (shown_->Reference() && rows.Count() > 0) {
        const Capability circle = CircleCapability(data, rows), band = BandCapability(data, rows);
        title.push_back("Row " + std::to_string(shown_->Reference()->row) + ": DIST Cpk " +
                        Fixed(circle.cpk, 2) + ", " + Percent(circle.outside, rows.Count()) +
                        " outside; INT-DEV Cpk " + Fixed(band.cpk, 2) + ", " +
                        Percent(band.outside, rows.Count()) + " outside");
    }
    if (overlay_.set) title.push_back("Overlay (lighter): " + Files(overlay_.paths));
    return title;
}

} // namespace varnik::trends

// What the trends window tells in words: the statistics of the view, the
// line under the buttons, and the title of an exported image.
#include "panel/connection.h"
#include "rte/serial.h"
#include "trends/live_history.h"
#include "trends/window_state.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace varnik::trends {

namespace {

constexpr int Width = 10; // of a column of the tables

// One line of fixed-width columns: the name, then each value right-aligned.
std::string Columns(const std::string &name, std::initializer_list<std::string> values) {
    char text[160];
    int n = std::snprintf(text, sizeof text, "%-6s", name.c_str());
    for (const std::string &v : values)
        n += std::snprintf(text + n, sizeof text - static_cast<size_t>(n), "%*s", Width, v.c_str());
    return std::string(text) + "\n";
}

// "day.csv", or "7 files, day-1.csv to day-7.csv".
std::string Files(const std::vector<std::string> &paths) {
    if (paths.size() == 1) return paths[0];
    return std::to_string(paths.size()) + " files, " + FileName(paths.front()) + " to " +
           FileName(paths.back());
}

std::string ViewText(Rows rows) {
    const rte::TrendData &data = *state.shown->Data();
    std::string text = "In view\n  " + DateTime(data.Time(rows.from)) + "\n  " +
                       DateTime(data.Time(rows.to - 1)) + "\n  " + Grouped(rows.Count()) +
                       " readings";
    if (const auto &s = state.charts.subgroups) {
        const auto [first, end] = s->Meeting(data.Time(rows.from), data.Time(rows.to - 1));
        text += ", " + Counted(end - first, "subgroup") + " of " + SubgroupText(s->Size());
    }
    return text + "\n\n";
}

std::string ChannelTable(Rows rows) {
    const rte::TrendData &data = *state.shown->Data();
    std::string text = Columns("", {"min", "max", "mean", "sd"});
    for (int lane = 0; lane < ChartChannels; ++lane) {
        const rte::TrendData::Summary s = data.Summarize(lane, rows.from, rows.to);
        text += Columns(LaneName(lane), {Fixed(s.min, 0), Fixed(s.max, 0), Fixed(s.Mean(), 1),
                                         Fixed(s.Deviation(), 2)});
    }
    return text;
}

// The colour numbers, the most frequent first, with their running total.
std::string ParetoText(Rows rows) {
    std::string text = "\n" + Columns("C-No", {"share", "total", "readings"});
    int64_t total = 0;
    for (const auto &[number, n] : ColourShares(*state.shown->Data(), rows)) {
        total += n;
        text += Columns(number == NoColour ? "none" : std::to_string(number),
                        {Percent(n, rows.Count()), Percent(total, rows.Count()), Grouped(n)});
    }
    return text;
}

std::string CapabilityLine(const char *name, const Capability &c) {
    return "  " + std::string(name) + " mean " + Fixed(c.mean, 1) + " %, sd " + Fixed(c.sd, 1) +
           " %, Cpk " + Fixed(c.cpk, 2) + "\n";
}

std::string TaughtRowText(Rows rows) {
    const TaughtRow &r = *state.shown->Reference();
    const rte::TrendData &data = *state.shown->Data();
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

std::string LimitsTable(int64_t n) {
    std::string text = Columns("", {"centre", "sigma", "low", "high"});
    for (int lane = 0; lane < ChartChannels; ++lane) {
        const ChartBaseline &b = *state.charts.baseline[lane];
        const Limits l = b.MeanLimits(n);
        text += Columns(LaneName(lane),
                        {Fixed(b.centre, 1), Fixed(b.sigma, 2), Fixed(l.low, 1), Fixed(l.high, 1)});
    }
    return text;
}

// How many subgroups each rule flagged in each channel: "X run of 8 (13)".
std::vector<std::string> Fired() {
    std::vector<std::string> fired;
    for (int lane = 0; lane < ChartChannels; ++lane)
        for (Rule rule : AllRules)
            if (const size_t n = state.charts.Flagged(lane, rule).size(); n > 0)
                fired.push_back(std::string(LaneName(lane)) + " " + RuleName(rule) + " (" +
                                Grouped(int64_t(n)) + ")");
    return fired;
}

std::string Joined(const std::vector<std::string> &parts, const std::string &between) {
    std::string text;
    for (const std::string &part : parts)
        text += (text.empty() ? "" : between) + part;
    return text;
}

std::string RulesText() {
    const ChartSettings &s = state.settings;
    std::string rules = RuleNames(s.rules);
    if (s.ewma) rules += std::string(rules.empty() ? "" : "; ") + "EWMA " + Fixed(s.lambda, 2);
    return rules.empty() ? "none" : rules;
}

std::string ChartText() {
    const ControlCharts &c = state.charts;
    if (!c.subgroups) {
        if (!c.HasBaseline()) return {};
        return "\nBaseline: " + Grouped(c.baselineReadings) +
               " readings; limits of single\n  readings, sigma from moving ranges\n" +
               LimitsTable(1);
    }
    const std::string kind = c.subgroups->SpreadKind() == Spread::Range ? "R" : "s";
    std::string text =
        "\nSubgroups of " + SubgroupText(c.subgroups->Size()) + ": X-bar and " + kind + " charts\n";
    if (!c.HasBaseline()) return text + "No baseline: zoom to a steady span\nand press BASELINE.\n";
    return text + "Baseline: " + Grouped(c.baselineSubgroups) + " subgroups, " +
           Grouped(c.baselineReadings) + " readings;\n  limits for n = " + Grouped(c.baselineSize) +
           " (each subgroup by its n)\n" + LimitsTable(c.baselineSize) + "Rules: " + RulesText() +
           "\n  " + (Fired().empty() ? "none fired" : Joined(Fired(), "\n  ")) + "\n";
}

std::string OverlayText() {
    const Rows rows = OverlayInView();
    const rte::TrendData &data = *state.overlay.set->Data();
    std::string text = "\nOverlay: " + Files(state.overlay.paths) + "\n  " +
                       (state.align == Align::Starts ? "aligned at the starts" : "by time of day") +
                       ", " + Grouped(rows.Count()) + " readings in view\n";
    if (rows.Count() == 0) return text;
    text += Columns("", {"mean", "sd"});
    for (int lane = 0; lane < ChartChannels; ++lane) {
        const rte::TrendData::Summary s = data.Summarize(lane, rows.from, rows.to);
        text += Columns(LaneName(lane), {Fixed(s.Mean(), 1), Fixed(s.Deviation(), 2)});
    }
    return text;
}

} // namespace

std::string StatisticsText() {
    const Rows rows = InView();
    std::string text = rows.Count() == 0 ? "No readings in view.\n"
                                         : ViewText(rows) + ChannelTable(rows) + ParetoText(rows);
    if (rows.Count() > 0 && state.shown->Reference()) text += TaughtRowText(rows);
    text += ChartText();
    if (state.overlay.set) text += OverlayText();
    return text;
}

std::string SourceText() {
    const rte::TrendData &data = *state.shown->Data();
    std::string text;
    if (IsRemote())
        text = state.remote->SourceText();
    else if (!IsLive())
        text = Files(state.recording.paths) + ": " + Grouped(data.Size()) + " readings" +
               state.recording.note;
    else if (data.Size() == 0)
        text = "LIVE: no readings yet. Press GO in the main window.";
    else
        text = "LIVE: " + Grouped(data.Size()) + " readings shown by GO since " +
               DateTime(data.Time(data.First())) + " (the last 24 hours are kept)" + LiveSeamText();
    if (state.overlay.set) text += "; overlay " + Files(state.overlay.paths);
    return text;
}

std::vector<std::string> ImageTitle() {
    const Rows rows = InView();
    const rte::TrendData &data = *state.shown->Data();
    const std::string source = IsRemote() ? state.remote->SourceName()
                               : IsLive() ? "LIVE: " + std::string(panel::conn.szIdent) + " on " +
                                                rte::ComPortDevice(panel::conn.com)
                                          : Files(state.recording.paths);
    std::string span = rows.Count() > 0 ? DateTime(data.Time(rows.from)) + " to " +
                                              DateTime(data.Time(rows.to - 1))
                                        : "no readings";
    std::vector<std::string> title{source + "   " + span};
    const ControlCharts &c = state.charts;
    const std::string subgroup = "Subgroup " + SubgroupText(state.settings.size) + "; baseline ";
    if (!c.HasBaseline())
        title.push_back(subgroup + "none");
    else
        title.push_back(
            subgroup + DateTime(state.settings.baseline->first) + " to " +
            DateTime(state.settings.baseline->second) + "; rules " + RulesText() +
            (c.subgroups ? "; fired: " + (Fired().empty() ? "none" : Joined(Fired(), ", ")) : ""));
    if (state.shown->Reference() && rows.Count() > 0) {
        const Capability circle = CircleCapability(data, rows), band = BandCapability(data, rows);
        title.push_back("Row " + std::to_string(state.shown->Reference()->row) + ": DIST Cpk " +
                        Fixed(circle.cpk, 2) + ", " + Percent(circle.outside, rows.Count()) +
                        " outside; INT-DEV Cpk " + Fixed(band.cpk, 2) + ", " +
                        Percent(band.outside, rows.Count()) + " outside");
    }
    if (state.overlay.set) title.push_back("Overlay (lighter): " + Files(state.overlay.paths));
    return title;
}

} // namespace varnik::trends

/*
 * Turns a range of trend rows into numbers and into the text of the statistics panel.
 * StatisticsText builds the text from the sections above it and adds the taught row and the
 * baseline only when the set or the caller has one. Ranges are half-open, so the last row in view
 * is rows.to - 1. TakeBaseline freezes the mean and deviation of each lane together with the row
 * where its range ended, and FirstRun searches from that row on. Nothing is kept between calls.
 */
#include "trends/analysis.h"

#include <chrono>
#include <cmath>
#include <cstdio>

namespace varnik::trends {

namespace {

// The colour number that SharesText labels "(none)"; it still counts towards the shares.
constexpr int NoColour = 255;

std::string Fixed(double v, int decimals) {
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

// An empty whole gives "0.0 %" instead of dividing by zero; 1 of 8 gives "12.5 %".
std::string Percent(int64_t part, int64_t whole) {
    return Fixed(whole > 0 ? 100.0 * double(part) / double(whole) : 0.0, 1) + " %";
}

// One line of fixed-width columns: the name, then each value right-aligned
// in `width` characters.
std::string Columns(const std::string &name, std::initializer_list<std::string> values, int width) {
    char text[160];
    // n adds up the lengths that snprintf reports, and the rest of the buffer is computed from it,
    // so a line must stay below 160 characters. Four values of width 10 after the name make 46.
    // The width is a minimum: a longer value is not cut but pushes the following columns to the
    // right.
    int n = std::snprintf(text, sizeof text, "%-6s", name.c_str());
    for (const std::string &v : values)
        n += std::snprintf(text + n, sizeof text - static_cast<size_t>(n), "%*s", width, v.c_str());
    return std::string(text) + "\n";
}

std::string ChannelTable(const rte::TrendData &data, Rows rows) {
    std::string text = Columns("", {"min", "max", "mean", "sd"}, 9);
    for (int lane = 0; lane < ChannelLanes; ++lane) {
        const rte::TrendData::Summary s = data.Summarize(lane, rows.from, rows.to);
        text += Columns(
            LaneName(lane),
            {Fixed(s.min, 0), Fixed(s.max, 0), Fixed(s.Mean(), 1), Fixed(s.Deviation(), 2)}, 9);
    }
    return text;
}

// With 50 of 200 rows at number 255 the line reads "  255 (none): 25.0 % (50)".
std::string SharesText(const rte::TrendData &data, Rows rows) {
    std::string text = "\nC-No\n";
    for (const auto &[number, n] : ColourShares(data, rows))
        text += "  " + std::to_string(number) + (number == NoColour ? " (none)" : "") + ": " +
                Percent(n, rows.Count()) + " (" + Grouped(n) + ")\n";
    return text;
}

// Dereferences the reference, so the caller must have checked that the set has one.
std::string TaughtRowText(const TrendSet &set, Rows rows) {
    const TaughtRow &r = *set.Reference();
    const rte::TrendData &data = *set.Data();
    // The lane holds the distance in percent of CTO, so 100 is the circle itself. A distance is
    // not negative, which leaves only the upper bound to count; the intensity offset below has a
    // sign and needs both bounds.
    const int64_t outsideCircle = data.CountOutside(LaneDistance, rows.from, rows.to, -1, 100);
    const int64_t outsideBand = data.CountOutside(LaneIntOffset, rows.from, rows.to, -100, 100);
    return "\nRow " + std::to_string(r.row) + ": X " + std::to_string(r.x) + ", Y " +
           std::to_string(r.y) + ", CTO " + std::to_string(r.cto) + ",\n       INT " +
           std::to_string(r.intensity) + ", ITO " + std::to_string(r.ito) +
           "\n  outside the circle:  " + Grouped(outsideCircle) + " (" +
           Percent(outsideCircle, rows.Count()) +
           ")\n  outside INT +/- ITO: " + Grouped(outsideBand) + " (" +
           Percent(outsideBand, rows.Count()) + ")\n";
}

std::string BaselineText(const TrendSet &set, Rows rows, const Baseline &b) {
    const rte::TrendData &data = *set.Data();
    constexpr int Width = 10; // "run of 8" stands clear of "beyond"
    std::string text =
        "\nBaseline: mean +/- 3 sd\n" + Columns("", {"low", "high", "beyond", "run of 8"}, Width);
    for (int lane = 0; lane < ChannelLanes; ++lane) {
        const int64_t beyond =
            data.CountOutside(lane, rows.from, rows.to, b.Low(lane), b.High(lane));
        // The search starts at the end of the baseline and ignores the rows in view, so the run
        // named here can lie outside them, while the count of readings beyond the limits covers
        // the view only.
        const std::vector<int64_t> run = FirstRun(data, lane, b);
        const std::string runAt =
            run.empty() ? "none" : DateTime(data.Time(run.front())).substr(11);
        text +=
            Columns(LaneName(lane),
                    {Fixed(b.Low(lane), 1), Fixed(b.High(lane), 1), Grouped(beyond), runAt}, Width);
    }
    return text;
}

} // namespace

// A comma goes before a digit when the digits left, itself included, are a multiple of three:
// 1234567 gets them at i = 1 and i = 4 and becomes "1,234,567". The sign is set apart first, so it
// does not count as a digit and -864000 does not start with "-,".
std::string Grouped(int64_t n) {
    const std::string digits = std::to_string(n < 0 ? -n : n);
    std::string text = n < 0 ? "-" : "";
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
        text += digits[i];
    }
    return text;
}

std::string DateTime(int64_t chartTime) {
    using namespace std::chrono;
    const link::LocalTime t = RowTime(chartTime);
    // floor rounds towards the past, also for times before the epoch, so the time of day left over
    // is not negative.
    const local_days day = floor<days>(t);
    const year_month_day date{day};
    const hh_mm_ss clock{floor<seconds>(t - day)};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d", int(date.year()),
                  unsigned(date.month()), unsigned(date.day()), int(clock.hours().count()),
                  int(clock.minutes().count()), int(clock.seconds().count()));
    return text;
}

Baseline TakeBaseline(const rte::TrendData &data, Rows rows) {
    Baseline b;
    for (int lane = 0; lane < ChannelLanes; ++lane) {
        const rte::TrendData::Summary s = data.Summarize(lane, rows.from, rows.to);
        b.mean[lane] = s.Mean();
        b.deviation[lane] = s.Deviation();
    }
    // FirstRun starts here, so the readings that made the mean are not judged against it.
    b.end = rows.to;
    return b;
}

std::vector<int64_t> FirstRun(const rte::TrendData &data, int lane, const Baseline &baseline) {
    int side = 0, length = 0;
    // The baseline may end before the oldest row the data still holds, so the search starts at
    // whichever comes later.
    for (int64_t row = std::max(baseline.end, data.First()); row < data.End(); ++row) {
        const double v = data.Value(lane, row);
        // Gives 1 above the mean, -1 below and 0 on it. A change of side restarts the length at 1,
        // and a reading on the mean has side 0, which cannot complete a run. With a mean of 50,
        // the readings 51, 50 and then eight times 52 return the eight rows of 52.
        const int now = (v > baseline.mean[lane]) - (v < baseline.mean[lane]);
        length = now != 0 && now == side ? length + 1 : 1;
        side = now;
        if (side != 0 && length == RunLength) {
            std::vector<int64_t> run(RunLength);
            for (int i = 0; i < RunLength; ++i)
                run[i] = row - RunLength + 1 + i;
            return run;
        }
    }
    return {};
}

std::vector<std::pair<int, int64_t>> ColourShares(const rte::TrendData &data, Rows rows) {
    // One counter for each value of uint16_t, so the index below needs no range check, and walking
    // the table in order yields the numbers already sorted.
    std::vector<int64_t> counts(65536, 0);
    for (int64_t row = rows.from; row < rows.to; ++row)
        ++counts[static_cast<uint16_t>(data.Value(LaneCNo, row))];
    std::vector<std::pair<int, int64_t>> shares;
    for (int number = 0; number < 65536; ++number)
        if (counts[number] > 0) shares.emplace_back(number, counts[number]);
    return shares;
}

std::string StatisticsText(const TrendSet &set, Rows rows,
                           const std::optional<Baseline> &baseline) {
    const rte::TrendData &data = *set.Data();
    // Must come before the text is built, because an empty range has no first or last row whose
    // time could be read.
    if (rows.Count() == 0) return "No readings in view.";
    std::string text = "In view\n  " + DateTime(data.Time(rows.from)) + "\n  " +
                       DateTime(data.Time(rows.to - 1)) + "\n  " + Grouped(rows.Count()) +
                       " readings\n\n" + ChannelTable(data, rows) + SharesText(data, rows);
    if (set.Reference()) text += TaughtRowText(set, rows);
    if (baseline) text += BaselineText(set, rows, *baseline);
    return text;
}

} // namespace varnik::trends

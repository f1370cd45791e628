#include "trends/analysis.h"

#include <chrono>
#include <cmath>
#include <cstdio>

namespace varnik::trends {

namespace {

constexpr int NoColour = 255;

std::string Fixed(double v, int decimals) {
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

std::string Percent(int64_t part, int64_t whole) {
    return Fixed(whole > 0 ? 100.0 * double(part) / double(whole) : 0.0, 1) + " %";
}

std::string Cell(const std::string &text) {
    return "<td align=right>&nbsp;" + text + "</td>";
}

std::string ChannelTable(const rte::TrendData &data, Rows rows) {
    std::string html =
        "<table cellspacing=0 cellpadding=1><tr><th></th><th align=right>min</th>"
        "<th align=right>max</th><th align=right>mean</th><th align=right>sd</th></tr>";
    for (int lane = 0; lane < ChannelLanes; ++lane) {
        const rte::TrendData::Summary s = data.Summarize(lane, rows.from, rows.to);
        html += std::string("<tr><td><b>") + LaneName(lane) + "</b></td>" + Cell(Fixed(s.min, 0)) +
                Cell(Fixed(s.max, 0)) + Cell(Fixed(s.Mean(), 1)) + Cell(Fixed(s.Deviation(), 2)) +
                "</tr>";
    }
    return html + "</table>";
}

std::string SharesText(const rte::TrendData &data, Rows rows) {
    std::string html = "<p><b>C-No</b>";
    for (const auto &[number, n] : ColourShares(data, rows))
        html += "<br>&nbsp;" + std::to_string(number) + (number == NoColour ? " (none)" : "") +
                ": " + Percent(n, rows.Count()) + " (" + Grouped(n) + ")";
    return html + "</p>";
}

std::string TaughtRowText(const TrendSet &set, Rows rows) {
    const TaughtRow &r = *set.Reference();
    const rte::TrendData &data = *set.Data();
    const int64_t outsideCircle = data.CountOutside(LaneDistance, rows.from, rows.to, -1, 100);
    const int64_t outsideBand = data.CountOutside(LaneIntOffset, rows.from, rows.to, -100, 100);
    return "<p><b>Row " + std::to_string(r.row) + "</b> (X " + std::to_string(r.x) + ", Y " +
           std::to_string(r.y) + ", CTO " + std::to_string(r.cto) + ", INT " +
           std::to_string(r.intensity) + ", ITO " + std::to_string(r.ito) +
           ")<br>&nbsp;outside the circle: " + Grouped(outsideCircle) + " (" +
           Percent(outsideCircle, rows.Count()) +
           ")<br>&nbsp;outside INT &plusmn; ITO: " + Grouped(outsideBand) + " (" +
           Percent(outsideBand, rows.Count()) + ")</p>";
}

std::string BaselineText(const TrendSet &set, Rows rows, const Baseline &b) {
    const rte::TrendData &data = *set.Data();
    std::string html = "<p><b>Baseline</b> (mean &plusmn; 3 sd)</p><table cellspacing=0 "
                       "cellpadding=1><tr><th></th><th align=right>low</th><th "
                       "align=right>high</th><th align=right>beyond</th><th "
                       "align=right>run of 8</th></tr>";
    for (int lane = 0; lane < ChannelLanes; ++lane) {
        const int64_t beyond =
            data.CountOutside(lane, rows.from, rows.to, b.Low(lane), b.High(lane));
        const std::vector<int64_t> run = FirstRun(data, lane, b);
        const std::string runAt =
            run.empty() ? "none" : DateTime(data.Time(run.front())).substr(11);
        html += std::string("<tr><td><b>") + LaneName(lane) + "</b></td>" +
                Cell(Fixed(b.Low(lane), 1)) + Cell(Fixed(b.High(lane), 1)) + Cell(Grouped(beyond)) +
                Cell(runAt) + "</tr>";
    }
    return html + "</table>";
}

} // namespace

std::string Grouped(int64_t n) {
    std::string digits = std::to_string(n < 0 ? -n : n);
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(static_cast<size_t>(i), ",");
    return (n < 0 ? "-" : "") + digits;
}

std::string DateTime(int64_t chartTime) {
    using namespace std::chrono;
    const link::LocalTime t = RowTime(chartTime);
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
    b.end = rows.to;
    return b;
}

std::vector<int64_t> FirstRun(const rte::TrendData &data, int lane, const Baseline &baseline) {
    int side = 0, length = 0;
    for (int64_t row = std::max(baseline.end, data.First()); row < data.End(); ++row) {
        const double v = data.Value(lane, row);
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
    std::vector<int64_t> counts(65536, 0);
    for (int64_t row = rows.from; row < rows.to; ++row)
        ++counts[static_cast<size_t>(data.Value(LaneCNo, row))];
    std::vector<std::pair<int, int64_t>> shares;
    for (int number = 0; number < 65536; ++number)
        if (counts[number] > 0) shares.emplace_back(number, counts[number]);
    return shares;
}

std::string StatisticsText(const TrendSet &set, Rows rows,
                           const std::optional<Baseline> &baseline) {
    const rte::TrendData &data = *set.Data();
    if (rows.Count() == 0) return "<p>No readings in view.</p>";
    std::string html = "<p><b>In view</b><br>&nbsp;" + DateTime(data.Time(rows.from)) +
                       "<br>&nbsp;" + DateTime(data.Time(rows.to - 1)) + "<br>&nbsp;" +
                       Grouped(rows.Count()) + " readings</p>" + ChannelTable(data, rows) +
                       SharesText(data, rows);
    if (set.Reference()) html += TaughtRowText(set, rows);
    if (baseline) html += BaselineText(set, rows, *baseline);
    return html;
}

} // namespace varnik::trends

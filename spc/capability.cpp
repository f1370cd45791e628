#include "trends/analysis.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>

namespace varnik::trends {

namespace {

// The lane's readings against a tolerance of 100 %, on one side or on both:
// the room from their mean to the nearer limit, in three standard deviations.
Capability Against(const rte::TrendData &data, int lane, Rows rows, bool bothSides) {
    const rte::TrendData::Summary s = data.Summarize(lane, rows.from, rows.to);
    const double low = bothSides ? -100 : -INFINITY;
    Capability c{s.Mean(), s.Deviation(), NAN,
                 data.CountOutside(lane, rows.from, rows.to, low, 100)};
    const double room = 100 - (bothSides ? std::abs(c.mean) : c.mean);
    if (c.sd > 0) c.cpk = room / (3 * c.sd);
    return c;
}

} // namespace

std::vector<std::pair<int, int64_t>> ColourShares(const rte::TrendData &data, Rows rows) {
    std::vector<int64_t> counts(65536, 0);
    data.ForEachValue(LaneCNo, rows.from, rows.to,
                      [&](float number) { ++counts[static_cast<uint16_t>(number)]; });
    std::vector<std::pair<int, int64_t>> shares;
    for (int number = 0; number < 65536; ++number)
        if (counts[number] > 0) shares.emplace_back(number, counts[number]);
    std::stable_sort(shares.begin(), shares.end(),
                     [](const auto &a, const auto &b) { return a.second > b.second; });
    return shares;
}

Capability CircleCapability(const rte::TrendData &data, Rows rows) {
    return Against(data, LaneDistance, rows, false);
}

Capability BandCapability(const rte::TrendData &data, Rows rows) {
    return Against(data, LaneIntOffset, rows, true);
}

std::string Grouped(int64_t n) {
    const std::string digits = std::to_string(n < 0 ? -n : n);
    std::string text = n < 0 ? "-" : "";
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
        text += digits[i];
    }
    return text;
}

std::string Counted(int64_t n, const std::string &thing) {
    return Grouped(n) + " " + thing + (n == 1 ? "" : "s");
}

std::string Fixed(double v, int decimals) {
    if (std::isnan(v)) return "-";
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

std::string Percent(int64_t part, int64_t whole) {
    return Fixed(whole > 0 ? 100.0 * double(part) / double(whole) : 0.0, 1) + " %";
}

std::string FileName(const std::string &path) {
    return std::filesystem::path(path).filename().string();
}

std::string IsoTime(int64_t chartTime) {
    using namespace std::chrono;
    const link::LocalTime t = RowTime(chartTime);
    const local_days day = floor<days>(t);
    const year_month_day date{day};
    const hh_mm_ss clock{t - day};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03d", int(date.year()),
                  unsigned(date.month()), unsigned(date.day()), int(clock.hours().count()),
                  int(clock.minutes().count()), int(clock.seconds().count()),
                  int(clock.subseconds().count()));
    return text;
}

std::string DateTime(int64_t chartTime) {
    std::string text = IsoTime(chartTime).substr(0, 19);
    text[10] = ' ';
    return text;
}

} // namespace varnik::trends

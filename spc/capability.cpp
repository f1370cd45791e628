#include "spc/capability.h"

#include <algorithm>

namespace varnik::spc {

namespace {

// The lane's readings against a tolerance of 100 %, on one side or on both:
// the room from their mean to the nearer limit, in three standard deviations.
Capability Against(const rte::TrendData &data, int lane, Rows rows, bool bothSides) {
    const rte::TrendData::Summary s = data.Summarize(lane, rows.from, rows.to);
    const double low = bothSides ? -100 : -INFINITY;
    Capability c{s.Mean(), s.Deviation(), NAN,
                 data.CountOutside(lane, rows.from, rows.to, low, 100)};
    const double room = std::min(100 - c.mean, c.mean - low);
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

} // namespace varnik::spc

// Running sums of a minute's readings (Welford's mean and variance).
#include "bus/minute_stats.h"

#include <algorithm>
#include <cmath>

namespace varnik::bus {

void MinuteStats::Begin(std::chrono::system_clock::time_point from) {
    sums_ = {};
    sums_.from = from;
    squares_ = {};
    run_ = 0;
}

void MinuteStats::Add(const link::RowValues &values) {
    const long long n = ++sums_.count;
    for (int c = 0; c < Channels; ++c) {
        ChannelStats &s = sums_.channels[c];
        const double v = values[c];
        // The distance from the old mean times the one from the new adds the exact square: after
        // 10, a 14 gives before 4, mean 12 and squares 4 * 2 = 8, so Summary finds sd sqrt(8 / 1),
        // about 2.83.
        const double before = v - s.mean;
        s.mean += before / static_cast<double>(n);
        squares_[c] += before * (v - s.mean);
        // The first reading sets both bounds, since a min left at 0 would never rise.
        s.min = n == 1 ? values[c] : std::min(s.min, values[c]);
        s.max = n == 1 ? values[c] : std::max(s.max, values[c]);
    }
    const uint16_t colour = values[Channels];
    // Any number from 15 up counts as none, not NoColour alone.
    if (colour < ColourRows) {
        ++sums_.colours[colour];
        run_ = 0;
    } else {
        ++sums_.none;
        sums_.longestNone = std::max(sums_.longestNone, ++run_);
    }
}

StatsSummary MinuteStats::Summary(std::chrono::system_clock::time_point to) const {
    StatsSummary summary = sums_;
    summary.to = to;
    for (int c = 0; c < Channels; ++c)
        if (summary.count > 1)
            summary.channels[c].sd =
                std::sqrt(squares_[c] / static_cast<double>(summary.count - 1));
    return summary;
}

} // namespace varnik::bus

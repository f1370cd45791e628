// What the trends window works out for the rows in view: statistics of each
// channel, the shares of the colour numbers, the readings outside a taught
// row, and the baseline with its control limits and runs.
#pragma once

#include "trends/trend_set.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace varnik::trends {

struct Rows {
    int64_t from = 0, to = 0; // rows [from, to)
    int64_t Count() const { return to - from; }
};

// Readings in a row on one side of the baseline mean that are marked.
inline constexpr int RunLength = 8;
// Control limits lie this many standard deviations from the baseline mean.
inline constexpr double LimitDeviations = 3.0;

struct Baseline {
    std::array<double, ChannelLanes> mean{}, deviation{};
    int64_t end = 0; // the row after the baseline's rows
    double Low(int lane) const { return mean[lane] - LimitDeviations * deviation[lane]; }
    double High(int lane) const { return mean[lane] + LimitDeviations * deviation[lane]; }
};

// The mean and standard deviation of every channel over the rows.
Baseline TakeBaseline(const rte::TrendData &data, Rows rows);

// The rows of the first run of RunLength readings in a row on one side of
// the lane's baseline mean (a reading on the mean ends a run), from the end
// of the baseline on; empty when there is none.
std::vector<int64_t> FirstRun(const rte::TrendData &data, int lane, const Baseline &baseline);

// The shares of each colour number among the rows, in ascending order of the
// number: {number, rows}.
std::vector<std::pair<int, int64_t>> ColourShares(const rte::TrendData &data, Rows rows);

// The statistics panel's text, in columns for a fixed-pitch font: the span in view, minimum,
// maximum, mean and standard deviation of each channel, the colour numbers'
// shares, the readings outside the taught row and, with a baseline, its
// limits and the readings beyond them.
std::string StatisticsText(const TrendSet &set, Rows rows, const std::optional<Baseline> &baseline);

// "864,000".
std::string Grouped(int64_t n);
// "2024-03-05 14:07:09" for a chart time.
std::string DateTime(int64_t chartTime);

} // namespace varnik::trends

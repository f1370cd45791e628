// What the trends window works out for the rows in view: the shares of the
// colour numbers, and how the readings lie against a taught row's
// tolerances; and how it writes numbers and times.
#pragma once

#include "trends/trend_set.h"

#include <cmath>
#include <string>
#include <vector>

namespace varnik::trends {

struct Rows {
    int64_t from = 0, to = 0; // rows [from, to)
    int64_t Count() const { return to - from; }
};

// The colour number a reading of no taught colour has.
inline constexpr int NoColour = 255;

// The colour numbers among the rows, the most frequent first (a Pareto
// list): {number, rows}.
std::vector<std::pair<int, int64_t>> ColourShares(const rte::TrendData &data, Rows rows);

// The readings of a taught row's lane (DIST or INT-DEV, in % of the
// tolerance) against the tolerance, 100 %.
struct Capability {
    double mean = 0, sd = 0;
    double cpk = NAN; // NaN without a spread
    int64_t outside = 0;
};
// DIST, one-sided: Cpk = (100 - mean) / (3 sd); outside beyond 100 %.
Capability CircleCapability(const rte::TrendData &data, Rows rows);
// INT-DEV, both sides: Cpk = (100 - |mean|) / (3 sd); outside beyond +/-100 %.
Capability BandCapability(const rte::TrendData &data, Rows rows);

// "864,000".
std::string Grouped(int64_t n);
// "1 subgroup", "1,440 subgroups".
std::string Counted(int64_t n, const std::string &thing);
// "1327.4" for Fixed(1327.42, 1); "-" for NaN.
std::string Fixed(double v, int decimals);
// "12.5 %" of a part of a whole.
std::string Percent(int64_t part, int64_t whole);
// "day.csv" for "/data/day.csv".
std::string FileName(const std::string &path);
// "2024-03-05 14:07:09" for a chart time.
std::string DateTime(int64_t chartTime);
// "2024-03-05T14:07:09.125", as a REC row writes it.
std::string IsoTime(int64_t chartTime);

} // namespace varnik::trends

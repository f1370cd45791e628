// What the readings of a span give beside the control charts: the shares of
// the colour numbers, and how the readings lie against a taught row's
// tolerances (the process capability Cpk).
#pragma once

#include "spc/trend_set.h"

#include <cmath>
#include <utility>
#include <vector>

namespace varnik::spc {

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
// INT-DEV, a tolerance on both sides of the taught INT: Cpk is the room from
// the mean to the nearer limit, (100 - |mean|) / (3 sd); outside beyond
// +/-100 %.
Capability BandCapability(const rte::TrendData &data, Rows rows);

} // namespace varnik::spc

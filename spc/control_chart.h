// Control charts the textbook way: the constants for subgroups of n readings,
// and the centre line and limits that a baseline of subgroups gives for the
// mean (X-bar) and for the spread within a subgroup (R or s).
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace varnik::spc {

// The constants of the tables, for n readings a subgroup (n >= 2): d2 and d3
// from the tables up to 25 readings, c4 by its formula for any n, and the
// factors of the limits made of them.
double d2(int n);
double d3(int n);
double c4(int n);
double A2(int n); // X-bar limits: centre +/- A2 * R-bar
double A3(int n); // X-bar limits: centre +/- A3 * s-bar
double B3(int n); // s chart: B3 * s-bar to B4 * s-bar
double B4(int n);
double D3(int n); // R chart: D3 * R-bar to D4 * R-bar
double D4(int n);

// The spread within a subgroup that is charted: the range R while no subgroup
// holds more than LargestRangeSubgroup readings (where the range is nearly as
// good an estimate as the standard deviation and easier to read), else the
// standard deviation s.
enum class Spread { Range, Deviation };
inline constexpr int64_t LargestRangeSubgroup = 10;
Spread SpreadFor(int64_t largestSubgroup);

// One subgroup of one channel: its readings' count, mean, range and sample
// standard deviation.
struct Subgroup {
    int64_t n = 0;
    double mean = 0, range = 0, sd = 0;
    double SpreadValue(Spread spread) const { return spread == Spread::Range ? range : sd; }
};

struct Limits {
    double low, centre, high;
};

// What a baseline's subgroups give: the centre line, the standard deviation
// sigma of single readings estimated from the spread within the subgroups,
// and from these the limits for a subgroup of any size, so that subgroups of
// varying size (time-based subgroups at a rate that is not exactly constant,
// or cut short by a gap) each get their own. With equal sizes the limits are
// exactly the textbook's: centre +/- A2 * R-bar (A3 * s-bar), D3 * R-bar to
// D4 * R-bar, B3 * s-bar to B4 * s-bar.
struct ChartBaseline {
    Spread spread = Spread::Deviation;
    double centre = 0;     // the mean of every reading of the baseline's subgroups
    double sigma = 0;      // the mean of the subgroups' R / d2(n) or s / c4(n)
    double resolution = 0; // the smallest difference that counts; 0: every one does

    // The standard deviation of the mean of n readings, sigma / sqrt(n), but
    // no less than a third of the resolution: limits lie at least one
    // resolution step from the centre line.
    double MeanSigma(int64_t n) const;
    Limits MeanLimits(int64_t n) const;
    // The spread's centre line d2 * sigma (c4 * sigma) and limits, no closer
    // to the centre line than one resolution step; NaN below two readings.
    Limits SpreadLimits(int64_t n) const;
};

// The baseline of these subgroups; none unless at least two of them hold two
// or more readings.
std::optional<ChartBaseline> TakeChartBaseline(std::span<const Subgroup> subgroups, Spread spread,
                                               double resolution);

} // namespace varnik::spc

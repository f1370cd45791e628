/*
 * Boils subgroups down to a centre line and a sigma, and turns these back into limits for a
 * subgroup of any size. TakeChartBaseline divides each subgroup's spread by d2(n) or c4(n), so
 * that subgroups of unequal size estimate the same sigma. MeanLimits and SpreadLimits then scale
 * that sigma to the size asked for, the latter with the constants of the baseline's own spread
 * kind.
 */
#include "spc/control_chart.h"

#include <algorithm>
#include <cmath>

namespace varnik::spc {

namespace {

constexpr int LargestTabled = 25; // d2 and d3 are tabled for 2 to 25 readings

// d2 and d3 for n = 2 to 25: the mean and the standard deviation of the
// range of n standard normal readings.
constexpr double D2Table[LargestTabled - 1] = {
    1.128, 1.693, 2.059, 2.326, 2.534, 2.704, 2.847, 2.970, 3.078, 3.173, 3.258, 3.336,
    3.407, 3.472, 3.532, 3.588, 3.640, 3.689, 3.735, 3.778, 3.819, 3.858, 3.895, 3.931};
constexpr double D3Table[LargestTabled - 1] = {
    0.853, 0.888, 0.880, 0.864, 0.848, 0.833, 0.820, 0.808, 0.797, 0.787, 0.778, 0.770,
    0.763, 0.756, 0.750, 0.744, 0.739, 0.734, 0.729, 0.724, 0.720, 0.716, 0.712, 0.708};

double FromTable(const double (&table)[LargestTabled - 1], int n) {
    // Entry 0 belongs to n = 2. A size outside the tables gives NaN instead of reading past the
    // array.
    return n >= 2 && n <= LargestTabled ? table[n - 2] : NAN;
}

// 3 * sqrt(1 - c4^2) / c4: the s chart's limits lie this share of s-bar
// from it.
double SWidth(int n) {
    const double c = c4(n);
    // For n = 5, c4 is 0.940 and the width 1.089, so B4 is 2.089 and B3 is held at 0.
    return 3 * std::sqrt(1 - c * c) / c;
}

} // namespace

double d2(int n) {
    return FromTable(D2Table, n);
}

double d3(int n) {
    return FromTable(D3Table, n);
}

double c4(int n) {
    if (n < 2) return NAN;
    const double m = n;
    // The gamma functions are divided as a difference of logarithms, since for a few hundred
    // readings they would themselves overflow a double.
    return std::sqrt(2 / (m - 1)) * std::exp(std::lgamma(m / 2) - std::lgamma((m - 1) / 2));
}

double A2(int n) {
    return 3 / (d2(n) * std::sqrt(n));
}

double A3(int n) {
    return 3 / (c4(n) * std::sqrt(n));
}

double B3(int n) {
    return std::max(0.0, 1 - SWidth(n));
}

double B4(int n) {
    return 1 + SWidth(n);
}

double D3(int n) {
    return std::max(0.0, 1 - 3 * d3(n) / d2(n));
}

double D4(int n) {
    return 1 + 3 * d3(n) / d2(n);
}

Spread SpreadFor(int64_t largestSubgroup) {
    return largestSubgroup <= LargestRangeSubgroup ? Spread::Range : Spread::Deviation;
}

double ChartBaseline::MeanSigma(int64_t n) const {
    // With sigma 0.9, n = 9 and resolution 1, 0.3 gives way to 0.333, so the limits lie 1 from the
    // centre. An n of 0 counts as 1, which keeps the division defined.
    return std::max(sigma / std::sqrt(double(std::max<int64_t>(n, 1))), resolution / 3);
}

Limits ChartBaseline::MeanLimits(int64_t n) const {
    const double width = 3 * MeanSigma(n);
    return {centre - width, centre, centre + width};
}

Limits ChartBaseline::SpreadLimits(int64_t n) const {
    if (n < 2) return {NAN, NAN, NAN};
    const int m = static_cast<int>(std::min<int64_t>(n, INT32_MAX));
    const double middle = (spread == Spread::Range ? d2(m) : c4(m)) * sigma;
    const double low = (spread == Spread::Range ? D3(m) : B3(m)) * middle;
    const double high = (spread == Spread::Range ? D4(m) : B4(m)) * middle;
    // A spread is never negative, so the lower limit stops at 0 even after the resolution step has
    // pushed it down.
    return {std::max(0.0, std::min(low, middle - resolution)), middle,
            std::max(high, middle + resolution)};
}

std::optional<ChartBaseline> TakeChartBaseline(std::span<const Subgroup> subgroups, Spread spread,
                                               double resolution) {
    double readings = 0, sum = 0, estimates = 0;
    int spreads = 0;
    for (const Subgroup &s : subgroups) {
        readings += double(s.n);
        sum += double(s.n) * s.mean;
        // A single reading has no spread: it counts towards the centre line but not towards sigma.
        if (s.n < 2) continue;
        const int n = static_cast<int>(std::min<int64_t>(s.n, INT32_MAX));
        estimates += spread == Spread::Range ? s.range / d2(n) : s.sd / c4(n);
        ++spreads;
    }
    // Two spreads mean at least four readings, so neither division below can be by zero. The
    // centre weighs each reading alike, sigma each subgroup alike.
    if (spreads < 2) return std::nullopt;
    return ChartBaseline{spread, sum / readings, estimates / spreads, resolution};
}

} // namespace varnik::spc

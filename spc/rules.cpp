#include "trends/rules.h"

#include <cmath>

namespace varnik::trends {

namespace {

// -1 below the centre line, 1 above, 0 on it (within half a resolution step).
int Side(double mean, const ChartBaseline &b) {
    const double off = mean - b.centre;
    if (std::abs(off) <= b.resolution / 2) return 0;
    return off > 0 ? 1 : -1;
}

// The direction of the step from one mean to the next, 0 for none.
int Step(double from, double to, const ChartBaseline &b) {
    const double step = to - from;
    if (std::abs(step) <= b.resolution / 2) return 0;
    return step > 0 ? 1 : -1;
}

// The mean's distance from the centre line in its own sigmas.
double Score(const Subgroup &s, const ChartBaseline &b) {
    return (s.mean - b.centre) / b.MeanSigma(s.n);
}

// Counts a streak of equal, non-zero signs: its length after `sign`.
int Streak(int *length, int *last, int sign) {
    *length = sign != 0 && sign == *last ? *length + 1 : (sign != 0);
    *last = sign;
    return *length;
}

} // namespace

const char *RuleName(Rule rule) {
    switch (rule) {
    case RuleBeyond: return "beyond 3 sigma";
    case RuleRun: return "run of 8";
    case RuleTrend: return "trend of 6";
    case RuleTwoOfThree: return "2 of 3 beyond 2 sigma";
    case RuleEwma: return "EWMA";
    }
    return "";
}

std::string RuleNames(unsigned rules) {
    std::string names;
    for (Rule rule : AllRules)
        if (rules & rule) names += (names.empty() ? "" : "; ") + std::string(RuleName(rule));
    return names;
}

// The EWMA's variance follows each subgroup's own sigma of the mean, so that
// subgroups of varying size are weighed as they are.
std::vector<EwmaPoint> Ewma(std::span<const Subgroup> subgroups, const ChartBaseline &baseline,
                            double lambda, double width) {
    std::vector<EwmaPoint> points;
    points.reserve(subgroups.size());
    double z = baseline.centre, variance = 0;
    for (const Subgroup &s : subgroups) {
        const double sigma = baseline.MeanSigma(s.n);
        z = lambda * s.mean + (1 - lambda) * z;
        variance = lambda * lambda * sigma * sigma + (1 - lambda) * (1 - lambda) * variance;
        const double half = width * std::sqrt(variance);
        points.push_back({z, baseline.centre - half, baseline.centre + half});
    }
    return points;
}

std::vector<unsigned> ApplyRules(std::span<const Subgroup> subgroups, const ChartBaseline &baseline,
                                 unsigned rules, double lambda) {
    std::vector<unsigned> flags(subgroups.size(), 0);
    int run = 0, runSide = 0, trend = 0, trendSide = 0;
    int beyondTwo[3] = {}; // the sides of the last three means beyond 2 sigma, 0 where not
    for (size_t i = 0; i < subgroups.size(); ++i) {
        const Subgroup &s = subgroups[i];
        const double score = Score(s, baseline);
        unsigned &f = flags[i];
        if (std::abs(score) > 3) f |= RuleBeyond;
        if (Streak(&run, &runSide, Side(s.mean, baseline)) >= RunLength) f |= RuleRun;
        const int step = i > 0 ? Step(subgroups[i - 1].mean, s.mean, baseline) : 0;
        if (Streak(&trend, &trendSide, step) >= TrendLength - 1) f |= RuleTrend;
        const int side = std::abs(score) > 2 ? (score > 0 ? 1 : -1) : 0;
        beyondTwo[i % 3] = side;
        const int same = (beyondTwo[0] == side) + (beyondTwo[1] == side) + (beyondTwo[2] == side);
        if (side != 0 && same >= 2) f |= RuleTwoOfThree;
    }
    if (rules & RuleEwma) {
        const std::vector<EwmaPoint> ewma = Ewma(subgroups, baseline, lambda);
        for (size_t i = 0; i < ewma.size(); ++i)
            if (ewma[i].value < ewma[i].low || ewma[i].value > ewma[i].high) flags[i] |= RuleEwma;
    }
    for (unsigned &f : flags)
        f &= rules;
    return flags;
}

} // namespace varnik::trends

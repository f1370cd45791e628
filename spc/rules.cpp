#include "spc/rules.h"

#include <cmath>

namespace varnik::spc {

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

// What `chart` gives for each subgroup, taken in turn.
template <class Chart> auto EachThrough(Chart chart, std::span<const Subgroup> subgroups) {
    std::vector<decltype(chart.Next(Subgroup{}))> results;
    results.reserve(subgroups.size());
    for (const Subgroup &s : subgroups)
        results.push_back(chart.Next(s));
    return results;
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
EwmaChart::EwmaChart(const ChartBaseline &baseline, double lambda, double width)
    : baseline_(baseline), lambda_(lambda), width_(width), z_(baseline.centre) {}

EwmaPoint EwmaChart::Next(const Subgroup &s) {
    const double sigma = baseline_.MeanSigma(s.n);
    z_ = lambda_ * s.mean + (1 - lambda_) * z_;
    variance_ = lambda_ * lambda_ * sigma * sigma + (1 - lambda_) * (1 - lambda_) * variance_;
    const double half = width_ * std::sqrt(variance_);
    return {z_, baseline_.centre - half, baseline_.centre + half};
}

std::vector<EwmaPoint> Ewma(std::span<const Subgroup> subgroups, const ChartBaseline &baseline,
                            double lambda, double width) {
    return EachThrough(EwmaChart(baseline, lambda, width), subgroups);
}

RuleCheck::RuleCheck(const ChartBaseline &baseline, unsigned rules, double lambda)
    : baseline_(baseline), rules_(rules), ewma_(baseline, lambda) {}

unsigned RuleCheck::Next(const Subgroup &s) {
    const ChartBaseline &b = baseline_;
    const double score = Score(s, b);
    unsigned f = 0;
    if (std::abs(score) > 3) f |= RuleBeyond;
    if (Streak(&run_, &runSide_, Side(s.mean, b)) >= RunLength) f |= RuleRun;
    const int step = count_ > 0 ? Step(lastMean_, s.mean, b) : 0;
    if (Streak(&trend_, &trendSide_, step) >= TrendLength - 1) f |= RuleTrend;
    const int side = std::abs(score) > 2 ? (score > 0 ? 1 : -1) : 0;
    beyondTwo_[count_ % 3] = side;
    const int same = (beyondTwo_[0] == side) + (beyondTwo_[1] == side) + (beyondTwo_[2] == side);
    if (side != 0 && same >= 2) f |= RuleTwoOfThree;
    if (rules_ & RuleEwma) {
        const EwmaPoint p = ewma_.Next(s);
        if (p.value < p.low || p.value > p.high) f |= RuleEwma;
    }
    lastMean_ = s.mean;
    ++count_;
    return f & rules_;
}

std::vector<unsigned> ApplyRules(std::span<const Subgroup> subgroups, const ChartBaseline &baseline,
                                 unsigned rules, double lambda) {
    return EachThrough(RuleCheck(baseline, rules, lambda), subgroups);
}

} // namespace varnik::spc

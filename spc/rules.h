// The rules that flag a subgroup's mean on a control chart, and the EWMA
// chart for slow drift. The rules read the means against the baseline's
// centre line and each subgroup's own sigma of the mean.
#pragma once

#include "spc/control_chart.h"

#include <string>
#include <vector>

namespace varnik::spc {

enum Rule : unsigned {
    RuleBeyond = 1,     // one mean beyond 3 sigma
    RuleRun = 2,        // 8 means in a row on one side of the centre line
    RuleTrend = 4,      // 6 means in a row steadily increasing or decreasing
    RuleTwoOfThree = 8, // 2 of 3 means in a row beyond 2 sigma on the same side
    RuleEwma = 16,      // the EWMA beyond its limits
};
inline constexpr Rule AllRules[] = {RuleBeyond, RuleRun, RuleTrend, RuleTwoOfThree, RuleEwma};
// On a stationary line with 1,440 one-minute subgroups a day, each of the
// textbook rules raises false alarms: the two that catch what matters, a
// jump and a sustained shift, are on at first.
inline constexpr unsigned DefaultRules = RuleBeyond | RuleRun;

inline constexpr int RunLength = 8;
inline constexpr int TrendLength = 6;

// "beyond 3 sigma", "run of 8", ..., "EWMA" (beyond its limits).
const char *RuleName(Rule rule);
// The names of the rules set in `rules`, parted by "; ".
std::string RuleNames(unsigned rules);

// The EWMA z_i = lambda * mean_i + (1 - lambda) * z_i-1, starting from the
// centre line, and its limits at +/- EwmaWidth times its standard deviation,
// which grows towards sigma * sqrt(lambda / (2 - lambda)) as the chart starts:
// L * sigma * sqrt(lambda / (2 - lambda) * (1 - (1 - lambda)^(2i))) where all
// subgroups have the same size.
inline constexpr double DefaultLambda = 0.2;
inline constexpr double EwmaWidth = 3.0;
struct EwmaPoint {
    double value, low, high;
};
std::vector<EwmaPoint> Ewma(std::span<const Subgroup> subgroups, const ChartBaseline &baseline,
                            double lambda, double width = EwmaWidth);

// The EWMA one subgroup after another.
class EwmaChart {
  public:
    EwmaChart(const ChartBaseline &baseline, double lambda, double width = EwmaWidth);
    EwmaPoint Next(const Subgroup &s);

  private:
    ChartBaseline baseline_;
    double lambda_, width_;
    double z_, variance_ = 0;
};

// The rules applied to one subgroup after another as they close, the way a
// live check goes; ApplyRules does the same over a series. Next gives the
// rules of `rules` that the subgroup completes: the last mean of a run,
// trend or two of three, and every further mean that extends it. A mean
// closer to the centre line than half the baseline's resolution counts as on
// it, which ends a run; a step smaller than that ends a trend.
class RuleCheck {
  public:
    RuleCheck(const ChartBaseline &baseline, unsigned rules, double lambda = DefaultLambda);
    unsigned Next(const Subgroup &s);

  private:
    ChartBaseline baseline_;
    unsigned rules_;
    EwmaChart ewma_;
    int64_t count_ = 0; // subgroups checked
    double lastMean_ = 0;
    int run_ = 0, runSide_ = 0, trend_ = 0, trendSide_ = 0;
    int beyondTwo_[3] = {}; // the sides of the last three means beyond 2 sigma, 0 where not
};

std::vector<unsigned> ApplyRules(std::span<const Subgroup> subgroups, const ChartBaseline &baseline,
                                 unsigned rules, double lambda = DefaultLambda);

} // namespace varnik::spc

// Control charts against the textbook: the constants' tables, the piston
// ring data with its published limits and signals, the EWMA example, and the
// rules on short series made to show each.
#include "spc/control_chart.h"
#include "spc/control_charts.h"
#include "spc/rules.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <numeric>
#include <vector>

using namespace varnik;
using namespace varnik::spc;

namespace {

// Inside diameters of piston rings (mm), 40 samples of 5: the first 25 set
// up the chart, the last 15 are monitored with it.
const double PistonRings[40][5] = {
    {74.030, 74.002, 74.019, 73.992, 74.008}, {73.995, 73.992, 74.001, 74.011, 74.004},
    {73.988, 74.024, 74.021, 74.005, 74.002}, {74.002, 73.996, 73.993, 74.015, 74.009},
    {73.992, 74.007, 74.015, 73.989, 74.014}, {74.009, 73.994, 73.997, 73.985, 73.993},
    {73.995, 74.006, 73.994, 74.000, 74.005}, {73.985, 74.003, 73.993, 74.015, 73.988},
    {74.008, 73.995, 74.009, 74.005, 74.004}, {73.998, 74.000, 73.990, 74.007, 73.995},
    {73.994, 73.998, 73.994, 73.995, 73.990}, {74.004, 74.000, 74.007, 74.000, 73.996},
    {73.983, 74.002, 73.998, 73.997, 74.012}, {74.006, 73.967, 73.994, 74.000, 73.984},
    {74.012, 74.014, 73.998, 73.999, 74.007}, {74.000, 73.984, 74.005, 73.998, 73.996},
    {73.994, 74.012, 73.986, 74.005, 74.007}, {74.006, 74.010, 74.018, 74.003, 74.000},
    {73.984, 74.002, 74.003, 74.005, 73.997}, {74.000, 74.010, 74.013, 74.020, 74.003},
    {73.982, 74.001, 74.015, 74.005, 73.996}, {74.004, 73.999, 73.990, 74.006, 74.009},
    {74.010, 73.989, 73.990, 74.009, 74.014}, {74.015, 74.008, 73.993, 74.000, 74.010},
    {73.982, 73.984, 73.995, 74.017, 74.013}, {74.012, 74.015, 74.030, 73.986, 74.000},
    {73.995, 74.010, 73.990, 74.015, 74.001}, {73.987, 73.999, 73.985, 74.000, 73.990},
    {74.008, 74.010, 74.003, 73.991, 74.006}, {74.003, 74.000, 74.001, 73.986, 73.997},
    {73.994, 74.003, 74.015, 74.020, 74.004}, {74.008, 74.002, 74.018, 73.995, 74.005},
    {74.001, 74.004, 73.990, 73.996, 73.998}, {74.015, 74.000, 74.016, 74.025, 74.000},
    {74.030, 74.005, 74.000, 74.016, 74.012}, {74.001, 73.990, 73.995, 74.010, 74.024},
    {74.015, 74.020, 74.024, 74.005, 74.019}, {74.035, 74.010, 74.012, 74.015, 74.026},
    {74.017, 74.013, 74.036, 74.025, 74.026}, {74.010, 74.005, 74.029, 74.000, 74.020},
};

std::vector<Subgroup> Samples(int from, int to) {
    std::vector<Subgroup> samples;
    for (int i = from; i < to; ++i) {
        const double *v = PistonRings[i];
        const double mean = std::accumulate(v, v + 5, 0.0) / 5;
        double squares = 0;
        for (int j = 0; j < 5; ++j)
            squares += (v[j] - mean) * (v[j] - mean);
        samples.push_back({5, mean, *std::max_element(v, v + 5) - *std::min_element(v, v + 5),
                           std::sqrt(squares / 4)});
    }
    return samples;
}

// The subgroups (1-based) that a rule flags.
std::vector<int> Flagged(const std::vector<unsigned> &flags, Rule rule, int first = 1) {
    std::vector<int> flagged;
    for (size_t i = 0; i < flags.size(); ++i)
        if (flags[i] & rule) flagged.push_back(first + static_cast<int>(i));
    return flagged;
}

TEST(ControlChart, ConstantsAsTheTablesGiveThem) {
    const struct {
        int n;
        double A2, A3, c4, B3, B4, D3, D4;
    } table[] = {
        {2, 1.880, 2.659, 0.7979, 0, 3.267, 0, 3.267},
        {5, 0.577, 1.427, 0.9400, 0, 2.089, 0, 2.114},
        {7, 0.419, 1.182, 0.9594, 0.118, 1.882, 0.076, 1.924},
        {10, 0.308, 0.975, 0.9727, 0.284, 1.716, 0.223, 1.777},
        {25, 0.153, 0.606, 0.9896, 0.565, 1.435, 0.459, 1.541},
    };
    for (const auto &t : table) {
        SCOPED_TRACE(t.n);
        EXPECT_NEAR(A2(t.n), t.A2, 0.003);
        EXPECT_NEAR(A3(t.n), t.A3, 0.001);
        EXPECT_NEAR(c4(t.n), t.c4, 0.0001);
        EXPECT_NEAR(B3(t.n), t.B3, 0.001);
        EXPECT_NEAR(B4(t.n), t.B4, 0.001);
        EXPECT_NEAR(D3(t.n), t.D3, 0.002);
        EXPECT_NEAR(D4(t.n), t.D4, 0.003);
    }
    EXPECT_NEAR(c4(600), 0.99958, 0.00001) << "c4 by its formula beyond the tables";
    EXPECT_TRUE(std::isnan(d2(26))) << "the range is tabled up to 25";
    EXPECT_EQ(SpreadFor(10), Spread::Range);
    EXPECT_EQ(SpreadFor(11), Spread::Deviation);
}

// Montgomery's piston rings: X-bar and R, and X-bar and s, with the limits
// the book gives (74.001, 73.988 to 74.014; R-bar 0.023, R up to 0.049;
// s-bar 0.0094, s up to 0.0196).
TEST(ControlChart, PistonRingLimitsAreTheBooks) {
    const std::vector<Subgroup> phase1 = Samples(0, 25);
    const ChartBaseline r = *TakeChartBaseline(phase1, Spread::Range, 0);
    const Limits mean = r.MeanLimits(5), range = r.SpreadLimits(5);
    EXPECT_NEAR(r.centre, 74.00118, 0.00001);
    EXPECT_NEAR(mean.low, 73.988, 0.0005);
    EXPECT_NEAR(mean.high, 74.014, 0.0006);
    EXPECT_NEAR(range.centre, 0.02324, 0.00001);
    EXPECT_NEAR(range.high, 0.049, 0.0005);
    EXPECT_EQ(range.low, 0);
    EXPECT_NEAR(mean.high - mean.centre, A2(5) * range.centre, 1e-12) << "A2 * R-bar exactly";

    const ChartBaseline s = *TakeChartBaseline(phase1, Spread::Deviation, 0);
    const Limits sMean = s.MeanLimits(5), sd = s.SpreadLimits(5);
    EXPECT_NEAR(sd.centre, 0.0094, 0.00005);
    EXPECT_NEAR(sMean.low, 73.988, 0.0005);
    EXPECT_NEAR(sMean.high, 74.014, 0.0006);
    EXPECT_NEAR(sd.high, 0.0196, 0.00005);
    EXPECT_NEAR(sMean.high - sMean.centre, A3(5) * sd.centre, 1e-12) << "A3 * s-bar exactly";
    EXPECT_NEAR(sd.high, B4(5) * sd.centre, 1e-12);

    EXPECT_FALSE(TakeChartBaseline(Samples(0, 1), Spread::Range, 0))
        << "one subgroup is no baseline";
}

// The 15 samples that follow, on the chart of the first 25: the book's
// means beyond the upper limit are samples 37, 38 and 39. Two of three
// beyond 2 sigma flags 35 and 37 to 40; there is no run of 8 (34 to 40 are
// 7) and no trend of 6.
TEST(ControlChart, PistonRingSignalsOfTheSamplesThatFollow) {
    const ChartBaseline b = *TakeChartBaseline(Samples(0, 25), Spread::Range, 0);
    const unsigned all = RuleBeyond | RuleRun | RuleTrend | RuleTwoOfThree;
    const std::vector<unsigned> phase1 = ApplyRules(Samples(0, 25), b, all);
    EXPECT_TRUE(std::all_of(phase1.begin(), phase1.end(), [](unsigned f) { return f == 0; }))
        << "the first 25 are in control";
    const std::vector<unsigned> flags = ApplyRules(Samples(25, 40), b, all);
    EXPECT_EQ(Flagged(flags, RuleBeyond, 26), (std::vector<int>{37, 38, 39}));
    EXPECT_EQ(Flagged(flags, RuleTwoOfThree, 26), (std::vector<int>{35, 37, 38, 39, 40}));
    EXPECT_TRUE(Flagged(flags, RuleRun, 26).empty());
    EXPECT_TRUE(Flagged(flags, RuleTrend, 26).empty());
}

// Montgomery's EWMA example: 30 readings of a process with mean 10 and
// sigma 1, lambda 0.1, L 2.7. z1 = 9.945 against 10.27; the limits widen
// towards 10 +/- 0.6195; the EWMA leaves them at readings 29 and 30.
TEST(ControlChart, EwmaOfTheBooksExample) {
    const double x[] = {9.45,  7.99,  9.29,  11.66, 12.16, 10.18, 8.04,  11.46, 9.20,  10.34,
                        9.03,  11.47, 10.51, 9.40,  10.08, 9.37,  10.62, 10.31, 8.52,  10.84,
                        10.90, 9.33,  12.29, 11.50, 10.60, 11.08, 10.38, 11.62, 11.31, 10.52};
    std::vector<Subgroup> readings;
    for (double v : x)
        readings.push_back({1, v, 0, 0});
    const ChartBaseline b{Spread::Range, 10, 1, 0};
    const std::vector<EwmaPoint> ewma = Ewma(readings, b, 0.1, 2.7);
    EXPECT_NEAR(ewma[0].value, 9.945, 1e-9);
    EXPECT_NEAR(ewma[0].high, 10.27, 1e-9);
    EXPECT_NEAR(ewma[1].value, 9.7495, 1e-9);
    EXPECT_NEAR(ewma[29].high, 10 + 2.7 * std::sqrt(0.1 / 1.9 * (1 - std::pow(0.9, 60))), 1e-9);
    std::vector<int> beyond;
    for (size_t i = 0; i < ewma.size(); ++i)
        if (ewma[i].value > ewma[i].high || ewma[i].value < ewma[i].low)
            beyond.push_back(static_cast<int>(i) + 1);
    EXPECT_EQ(beyond, (std::vector<int>{29, 30}));
}

// Each rule on means given in sigmas of a mean (centre 0, sigma 1, single
// readings): the subgroups (1-based) it flags.
TEST(ControlChart, EachRuleFlagsWhatItNames) {
    const struct {
        Rule rule;
        std::vector<double> means;
        std::vector<int> flagged;
    } cases[] = {
        {RuleBeyond, {0, 3.1, -3.1, 2.9, -2.9}, {2, 3}},
        {RuleRun, {0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.2}, {8, 9}},
        {RuleRun, {-1, -1, -1, -1, -1, -1, -1, 1, -1}, {}},
        {RuleRun, {1, 1, 1, 1, 0, 1, 1, 1, 1}, {}}, // on the centre line ends a run
        {RuleTrend, {1, 2, 3, 4, 5, 6}, {6}},
        {RuleTrend, {6, 5, 4, 3, 2, 1, 0}, {6, 7}},
        {RuleTrend, {1, 2, 3, 3, 4, 5, 6}, {}}, // no step ends a trend
        {RuleTwoOfThree, {2.1, 0, 2.1}, {3}},
        {RuleTwoOfThree, {2.1, -2.1, 2.1, -2.5}, {3, 4}},
        {RuleTwoOfThree, {2.1, 0, 0, 2.1}, {}},
        {RuleTwoOfThree, {-2.5, -2.2}, {2}},
    };
    const ChartBaseline b{Spread::Range, 0, 1, 0};
    for (const auto &c : cases) {
        SCOPED_TRACE(RuleName(c.rule) + std::string(" on case ") + std::to_string(c.means.size()));
        std::vector<Subgroup> means;
        for (double m : c.means)
            means.push_back({1, m, 0, 0});
        const std::vector<unsigned> flags = ApplyRules(means, b, c.rule);
        EXPECT_EQ(Flagged(flags, c.rule), c.flagged);
        EXPECT_TRUE(std::all_of(flags.begin(), flags.end(), [&](unsigned f) {
            return (f & ~unsigned(c.rule)) == 0;
        })) << "only the rules asked for";
    }
}

// Whole counts: a mean within half a count of the centre is on it, and the
// limits lie at least one count away, however many readings a mean has.
TEST(ControlChart, NoRuleReactsToLessThanTheResolution) {
    const ChartBaseline b{Spread::Deviation, 1000, 3, 1};
    EXPECT_NEAR(b.MeanSigma(600), 1.0 / 3, 1e-12) << "3 / sqrt(600) is less than a third";
    EXPECT_NEAR(b.MeanSigma(4), 1.5, 1e-12) << "as the book has it where that is more";
    EXPECT_NEAR(b.SpreadLimits(600).high, b.SpreadLimits(600).centre + 1, 1e-12);
    const auto flags = [&](double mean) {
        return ApplyRules(std::vector<Subgroup>(8, {600, mean, 0, 3}), b, RuleBeyond | RuleRun)
            .back();
    };
    EXPECT_EQ(flags(1000.4), 0u);
    EXPECT_EQ(flags(1000.6), unsigned(RuleRun));
    EXPECT_EQ(flags(998.9), unsigned(RuleRun | RuleBeyond));
}

// Raw readings are an individuals chart: sigma is MR-bar / d2(2), the mean
// moving range of readings in a row over 1.128; a pair across a pause is no
// moving range.
TEST(ControlChart, RawBaselineSigmaFromMovingRangesOverD2) {
    TrendSet set;
    for (int i = 0; i < 20; ++i) // X 1000, 1004, ...: each moving range 4
        set.Append({RowTime(i * 1000), {1, 1, 1, uint16_t(i % 2 ? 1004 : 1000), 1000, 800, 0}});
    set.Append({RowTime(60000), {1, 1, 1, 1100, 1000, 800, 0}}); // after a pause of 41 s
    ChartSettings settings;
    settings.size = {SubgroupSize::Raw, 0};
    settings.baseline = {0, 60000};
    const ControlCharts c = MakeControlCharts(*set.Data(), settings);
    ASSERT_TRUE(c.HasBaseline());
    EXPECT_NEAR(c.baseline[LaneX]->sigma, 4 / 1.128, 1e-9);
    const Limits x = c.baseline[LaneX]->MeanLimits(1);
    EXPECT_NEAR(x.high - x.centre, 3 * 4 / 1.128, 1e-9);
    EXPECT_EQ(c.baselineRows.Count(), 21);
}

} // namespace

// A process engineer's day: a steady line at ten readings a second with a
// few counts of noise, and one shift of 30 counts in X for 20 minutes. With
// one-minute subgroups and the rules as they are at first, the run rule flags
// the shift within its first 8 minutes, and nothing else in the day is
// flagged, whatever the noise draws.
#include "spc/control_charts.h"
#include "tests/support/test_env.h"

#include <chrono>
#include <gtest/gtest.h>
#include <random>

using namespace varnik;
using namespace varnik::spc;

namespace {

constexpr int64_t Minute = 60 * 1000;
constexpr int64_t Midnight = 19787LL * 24 * 60 * Minute;                 // 2024-03-05 00:00
constexpr int64_t ShiftFrom = Midnight + (14 * 60 + 3) * Minute + 30000; // 14:03:30
constexpr int64_t ShiftTo = ShiftFrom + 20 * Minute;

// A day of readings 100 ms apart (a few ms late at times), whole counts with
// a standard deviation of 3 (X, Y, RED, GREEN, BLUE) or 2 (INT).
TrendSet Day(uint32_t seed) {
    std::mt19937 rng(seed);
    std::normal_distribution<double> three(0, 3), two(0, 2);
    std::uniform_int_distribution<int> late(0, 3);
    TrendSet day;
    day.Data()->Reserve(864000);
    for (int64_t i = 0; i < 864000; ++i) {
        const int64_t t = Midnight + 100 * i + late(rng);
        const auto around = [&](double centre, std::normal_distribution<double> &noise) {
            return static_cast<uint16_t>(std::lround(centre + noise(rng)));
        };
        link::RowValues v{around(1200, three),
                          around(2100, three),
                          around(600, three),
                          around(1260, three),
                          around(2205, three),
                          around(1300, two),
                          3};
        if (t >= ShiftFrom && t < ShiftTo) v[3] += 30;
        day.Append({RowTime(t), v});
    }
    return day;
}

TEST(DayWithAShift, OnlyTheShiftIsFlaggedAndTheRunRuleFindsItWithinEightMinutes) {
    for (uint32_t seed : {1u, 2u, 3u, testenv::TestSeed(4)}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const TrendSet day = Day(seed);
        ChartSettings settings; // the baseline: a steady morning
        settings.baseline = {Midnight + 6 * 60 * Minute, Midnight + 12 * 60 * Minute};
        const ControlCharts c = MakeControlCharts(*day.Data(), settings);
        ASSERT_EQ(c.subgroups->Count(), 1440);
        const Subgroups &s = *c.subgroups;
        for (int channel = 0; channel < ChartChannels; ++channel)
            for (int64_t i : c.Flagged(channel, ~0u)) {
                ASSERT_EQ(channel, LaneX) << "flagged at " << s.Start(i);
                EXPECT_GT(s.End(i), ShiftFrom) << "flagged outside the shift";
                EXPECT_LE(s.Start(i), ShiftTo);
            }
        const std::vector<int64_t> run = c.Flagged(LaneX, RuleRun);
        ASSERT_FALSE(run.empty());
        EXPECT_LE(s.End(run.front()), ShiftFrom + 8 * Minute);
    }
}

} // namespace

// Subgroups on the clock: the last one, while its minute is still running
// (live readings), stands at its newest reading, not in the future.
#include "spc/subgroups.h"

#include <gtest/gtest.h>

using namespace varnik::spc;

namespace {

TEST(Subgroups, TheUnfinishedSubgroupStandsAtItsNewestReading) {
    constexpr int64_t Start = 1000 * 60 * 60 * 24 * 19787LL; // a midnight
    TrendSet set;
    const auto add = [&](int64_t second) {
        set.Append({RowTime(Start + second * 1000), {1, 1, 1, 1000, 1000, 800, 0}});
    };
    for (int64_t second = 0; second <= 70; ++second) // a whole minute and 11 s of the next
        add(second);
    const Subgroups running(*set.Data(), DefaultSubgroup);
    ASSERT_EQ(running.Count(), 2);
    EXPECT_EQ(running.Time(0), Start + 30000) << "a whole minute: its middle";
    EXPECT_EQ(running.Time(1), Start + 70000) << "not at 90 s, which has not come yet";
    for (int64_t second = 71; second < 120; ++second)
        add(second);
    EXPECT_EQ(Subgroups(*set.Data(), DefaultSubgroup).Time(1), Start + 90000);
}

} // namespace

// The rows of a trend chart: summaries from the blocks agree with the rows
// themselves, whatever span, after rows were dropped or a lane rewritten.
#include "rte/trend_data.h"
#include "tests/support/test_env.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <random>

using varnik::rte::TrendData;

namespace {

// The reference answer for one lane, built row by row. With no rows, min stays at +infinity and
// max at -infinity, so an empty span agrees only if Summarize and Range report those same values.
struct Brute {
    int64_t count = 0, outside = 0;
    float min = INFINITY, max = -INFINITY;
    double sum = 0, squares = 0;
};

Brute Count(const TrendData &d, int lane, int64_t from, int64_t to, double low, double high) {
    Brute b;
    for (int64_t row = from; row < to; ++row) {
        const float v = d.Value(lane, row);
        ++b.count;
        b.min = std::min(b.min, v);
        b.max = std::max(b.max, v);
        b.sum += v;
        b.squares += double(v) * v;
        // The limits themselves count as inside: 900 and 1100 are not outside.
        b.outside += v < low || v > high;
    }
    return b;
}

// Random spans, short and long, at the ends and in the middle.
void ExpectSummariesAgree(const TrendData &d, std::mt19937 &rng) {
    // The distribution includes both ends, so End() can be drawn; as an upper bound it is
    // exclusive, and as a lower one it gives an empty span.
    std::uniform_int_distribution<int64_t> row(d.First(), d.End());
    for (int i = 0; i < 300; ++i) {
        // Every third span is short, at most 297 rows; the others may have any length.
        int64_t from = row(rng), to = i % 3 == 0 ? std::min(d.End(), from + i) : row(rng);
        if (i == 0) from = d.First(), to = d.End();
        if (from > to) std::swap(from, to);
        for (int lane = 0; lane < d.Lanes(); ++lane) {
            const Brute b = Count(d, lane, from, to, 900, 1100);
            const TrendData::Summary s = d.Summarize(lane, from, to);
            ASSERT_EQ(s.count, b.count) << from << ".." << to;
            ASSERT_EQ(s.min, b.min) << from << ".." << to;
            ASSERT_EQ(s.max, b.max);
            ASSERT_EQ(d.Range(lane, from, to), std::make_pair(b.min, b.max));
            // Exact equality holds because the lanes carry only whole numbers or halves, whose
            // sums and squares fit a double without rounding, in whatever order they are added.
            ASSERT_EQ(s.sum, b.sum) << "whole numbers add up exactly";
            ASSERT_EQ(s.squares, b.squares);
            ASSERT_EQ(d.CountOutside(lane, from, to, 900, 1100), b.outside);
        }
    }
}

TEST(TrendData, SummariesOfAnySpanAgreeWithTheRows) {
    const uint32_t seed = testenv::TestSeed(7);
    SCOPED_TRACE("VARNIK_TEST_SEED=" + std::to_string(seed));
    std::mt19937 rng(seed);
    std::normal_distribution<float> noise(1000, 60);
    TrendData d({TrendData::Storage::Whole, TrendData::Storage::Real});
    for (int64_t i = 0; i < 200000; ++i) {
        const float v[2] = {std::round(noise(rng)), float(i % 4096)};
        d.Append(1000 * i, v);
    }
    ExpectSummariesAgree(d, rng);

    // A history that moves on: old rows dropped, new ones appended.
    d.DropBefore(123457);
    // Dropping does not renumber: row 150000 keeps its number, and Size() is End() less First().
    EXPECT_EQ(d.First(), 123457);
    EXPECT_EQ(d.Size(), 200000 - 123457);
    for (int64_t i = 200000; i < 210000; ++i) {
        const float v[2] = {std::round(noise(rng)), 5};
        d.Append(1000 * i, v);
    }
    ExpectSummariesAgree(d, rng);

    // Values below 1000 in lane 0 turn negative here, which lane 1 can hold because its storage is
    // Real; a Whole lane would clamp them to 0.
    d.SetLane(1, [&](int64_t row) { return float(d.Value(0, row) - 1000); });
    EXPECT_EQ(d.Value(1, 150000), d.Value(0, 150000) - 1000);
    ExpectSummariesAgree(d, rng);

    // A lane that holds nothing for a while, then values again.
    d.ClearLane(1);
    EXPECT_FALSE(d.Holds(1));
    const float v[2] = {1000, 0};
    // A row still brings a value for each lane while lane 1 is cleared; SetLane then fills that
    // lane from lane 0.
    d.Append(1000 * 210000, v);
    d.SetLane(1, [&](int64_t row) { return d.Value(0, row) / 2; });
    EXPECT_TRUE(d.Holds(1));
    ExpectSummariesAgree(d, rng);
}

TEST(TrendData, WholeLanesKeepTheSensorsNumbers) {
    TrendData d(1, TrendData::Storage::Whole);
    for (float v : {0.f, 65535.f, 70000.f, -3.f, 1327.f})
        d.Append(0, &v);
    EXPECT_EQ(d.Value(0, 1), 65535);
    EXPECT_EQ(d.Value(0, 2), 65535) << "clamped";
    EXPECT_EQ(d.Value(0, 3), 0);
    EXPECT_EQ(d.Value(0, 4), 1327);
}

TEST(TrendData, TimesNeverGoBackAndRowsAreFoundByTime) {
    TrendData d(1);
    const float v = 1;
    // The 1500 is stored as 2000, so the times read 1000, 2000, 2000, 2000, 3000.
    for (int64_t t : {1000, 2000, 2000, 1500, 3000}) // the clock went back once
        d.Append(t, &v);
    EXPECT_EQ(d.Time(3), 2000);
    EXPECT_EQ(d.RowAt(0), 0);
    // The first row at or after the time is found: row 1 of the three at 2000, and row 4 for 2001.
    EXPECT_EQ(d.RowAt(2000), 1);
    EXPECT_EQ(d.RowAt(2001), 4);
    EXPECT_EQ(d.RowAt(3001), d.End());
    d.DropBefore(2);
    EXPECT_EQ(d.RowAt(0), 2) << "dropped rows are not found";
}

TEST(TrendData, MeanAndDeviation) {
    TrendData d(1);
    for (float v : {2.f, 4.f, 4.f, 4.f, 5.f, 5.f, 7.f, 9.f})
        d.Append(0, &v);
    const TrendData::Summary s = d.Summarize(0, 0, 8);
    EXPECT_DOUBLE_EQ(s.Mean(), 5.0);
    // The squared distances from 5 add up to 9+1+1+1+0+0+4+16 = 32, divided by one less than the
    // eight rows.
    EXPECT_DOUBLE_EQ(s.Deviation(), std::sqrt(32.0 / 7));
    EXPECT_EQ(d.Summarize(0, 3, 4).Deviation(), 0.0) << "one row has no spread";
    EXPECT_EQ(d.Summarize(0, 3, 3).count, 0);
}

} // namespace

// A run of readings taught into a row: means rounded half up, tolerances no
// smaller than a single teach-in's and no smaller than 3 × the spread.
#include "teach/run_stats.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

using namespace varnik;
using teach::Reading;

namespace {

using Cells = std::vector<int>;

// Readings of a colour (no raw channels) at (x, y) with intensity i.
Reading At(uint16_t x, uint16_t y, uint16_t i) {
    return {0, 0, 0, x, y, i};
}

// Four readings at distance d from (x, y), left, right, below and above:
// their mean is (x, y) and their X/Y spread exactly d.
std::vector<Reading> Cross(uint16_t x, uint16_t y, uint16_t d, uint16_t i = 800) {
    return {At(x - d, y, i), At(x + d, y, i), At(x, y - d, i), At(x, y + d, i)};
}

// Readings whose intensities lie at i - d and i + d: spread exactly d.
std::vector<Reading> Band(uint16_t i, uint16_t d) {
    return {At(1000, 1000, i - d), At(1000, 1000, i + d)};
}

// Raw values v - d and v + d in the channel of a contrast mode (2 RED, 3 GREEN, 4 BLUE).
std::vector<Reading> Raw(int mode, uint16_t v, uint16_t d) {
    std::vector<Reading> readings(2, Reading{9, 9, 9, 9, 9, 9});
    uint16_t Reading::*channel = mode == 2   ? &Reading::red
                                 : mode == 3 ? &Reading::green
                                             : &Reading::blue;
    readings[0].*channel = static_cast<uint16_t>(v - d);
    readings[1].*channel = static_cast<uint16_t>(v + d);
    return readings;
}

// Twenty readings around (1300, 1900), INT 800, drawn once from Gaussian noise
// (seed 23, 30 counts on X and Y, 45 on INT): means 1300, 1891, 789, X/Y
// spread 34.15, INT spread 30.60.
std::vector<Reading> Noisy() {
    const int xyi[20][3] = {
        {1365, 1867, 815}, {1292, 1874, 774}, {1284, 1897, 817}, {1330, 1906, 849},
        {1313, 1902, 788}, {1270, 1851, 794}, {1293, 1908, 812}, {1261, 1877, 748},
        {1328, 1895, 803}, {1271, 1860, 771}, {1295, 1912, 729}, {1308, 1872, 774},
        {1288, 1885, 817}, {1324, 1908, 773}, {1310, 1909, 835}, {1306, 1850, 763},
        {1286, 1925, 791}, {1325, 1907, 744}, {1299, 1914, 815}, {1254, 1910, 771},
    };
    std::vector<Reading> readings;
    for (const auto &r : xyi)
        readings.push_back(At(static_cast<uint16_t>(r[0]), static_cast<uint16_t>(r[1]),
                              static_cast<uint16_t>(r[2])));
    return readings;
}

std::vector<Reading> Steady(int n, Reading r) {
    return std::vector<Reading>(static_cast<size_t>(n), r);
}

struct RunCase {
    const char *name;
    std::vector<Reading> readings;
    int evalmode, pmod;
    Cells cells; // what the run writes, from X on (contrast: UL, LL)
};

const RunCase runCases[] = {
    // One reading: what a single teach-in writes, in every mode.
    {"one reading, colour STAT", {At(1200, 1700, 850)}, 0, 0, {1200, 1700, 100, 850, 100}},
    {"one reading, fixed trigger DYN", {At(1200, 1700, 850)}, 5, 1, {1200, 1700, 100, 850, 20}},
    {"one reading, mode outside 0..5", {At(1200, 1700, 850)}, 9, 0, {1200, 1700, 100, 850, 100}},
    {"one reading, X/Y", {At(2000, 1000, 850)}, 1, 0, {2000, 1000, 40}},
    {"one reading, contrast R at zero", {Reading{}}, 2, 0, {300, 0}},
    {"one reading, contrast G above 3945", {{0, 4000, 0, 9, 9, 9}}, 3, 0, {4095, 3795}},
    {"one reading, contrast B in range", {{4000, 0, 2000, 9, 9, 9}}, 4, 0, {2150, 1850}},
    // Steady: the fixed tolerances.
    {"steady colour", Steady(20, At(1279, 1876, 800)), 0, 0, {1279, 1876, 100, 800, 100}},
    {"steady X/Y", Steady(20, At(1279, 1876, 800)), 1, 1, {1279, 1876, 40}},
    // Means rounded half up.
    {"mean 10.5 rounds up, 20.25 down",
     {At(10, 20, 7), At(11, 20, 8), At(10, 21, 7), At(11, 20, 8)},
     0,
     0,
     {11, 20, 100, 8, 100}},
    {"mean 2.5 rounds up", {At(2, 2, 2), At(3, 3, 3)}, 0, 0, {3, 3, 100, 3, 100}},
    // The X/Y spread below, at and above the fixed radius.
    {"X/Y spread 33: 99 below 100", Cross(1500, 1500, 33), 0, 0, {1500, 1500, 100, 800, 100}},
    {"X/Y spread 34: 102 above 100", Cross(1500, 1500, 34), 0, 0, {1500, 1500, 102, 800, 100}},
    {"X/Y mode spread 13: 39 below 40", Cross(1500, 1500, 13), 1, 0, {1500, 1500, 40}},
    {"X/Y mode spread 14: 42 above 40", Cross(1500, 1500, 14), 1, 0, {1500, 1500, 42}},
    {"X/Y spread 200: taught, 600", Cross(2000, 1500, 200), 0, 0, {2000, 1500, 600, 800, 100}},
    // The INT spread below and above both fixed bands.
    {"INT spread 33 STAT: 99 below 100", Band(1000, 33), 0, 0, {1000, 1000, 100, 1000, 100}},
    {"INT spread 34 STAT: 102", Band(1000, 34), 5, 0, {1000, 1000, 100, 1000, 102}},
    {"INT spread 6 DYN: 18 below 20", Band(1000, 6), 0, 1, {1000, 1000, 100, 1000, 20}},
    {"INT spread 7 DYN: 21", Band(1000, 7), 0, 1, {1000, 1000, 100, 1000, 21}},
    {"INT spread ignored in X/Y mode", Band(1000, 300), 1, 0, {1000, 1000, 40}},
    // Gaussian noise.
    {"noisy colour STAT", Noisy(), 0, 0, {1300, 1891, 103, 789, 100}},
    {"noisy colour DYN", Noisy(), 5, 1, {1300, 1891, 103, 789, 92}},
    {"noisy X/Y", Noisy(), 1, 0, {1300, 1891, 103}},
    // Contrast: half width max(150, 3 × spread), at most 2047, window inside 0..4095.
    {"contrast R spread 40: 150", Raw(2, 2000, 40), 2, 0, {2150, 1850}},
    {"contrast G spread 60: 180", Raw(3, 2000, 60), 3, 0, {2180, 1820}},
    {"contrast B at the lower edge", Raw(4, 100, 60), 4, 0, {360, 0}},
    {"contrast R at the upper edge", Raw(2, 4000, 60), 2, 1, {4095, 3735}},
    {"contrast G half width capped at 2047", Raw(3, 2000, 1000), 3, 0, {4094, 0}},
};

TEST(RunStats, RunsWriteTheirMeansWithTolerancesFromTheSpread) {
    for (const RunCase &c : runCases) {
        SCOPED_TRACE(c.name);
        const teach::RunCells run = teach::TeachRun(c.readings, c.evalmode, c.pmod);
        ASSERT_EQ(run.words, static_cast<int>(c.cells.size()));
        EXPECT_EQ(Cells(run.cells.begin(), run.cells.begin() + run.words), c.cells);
        EXPECT_EQ(run.spread.readings, static_cast<int>(c.readings.size()));
        if (run.words >= 3) {
            EXPECT_TRUE(teach::CoversSpread(run.cells[2], run.spread.xy));
        }
        if (run.words == 5) {
            EXPECT_TRUE(teach::CoversSpread(run.cells[4], run.spread.intensity));
        }
    }
}

TEST(RunStats, SpreadsAreKeptForTheirMode) {
    const teach::RunCells colour = teach::TeachRun(Noisy(), 0, 0);
    EXPECT_NEAR(colour.spread.xy, 34.1546, 1e-4);
    EXPECT_NEAR(colour.spread.intensity, 30.5995, 1e-4);
    EXPECT_EQ(colour.spread.contrast, 0);

    const teach::RunCells contrast = teach::TeachRun(Raw(3, 2000, 60), 3, 0);
    EXPECT_EQ(contrast.spread.contrast, 60);
    EXPECT_EQ(contrast.spread.xy, 0);
    EXPECT_EQ(contrast.spread.intensity, 0);
}

TEST(RunStats, ThreeSpreadRoundsUpButNotRoundingNoise) {
    EXPECT_EQ(teach::ThreeSpread(0), 0);
    EXPECT_EQ(teach::ThreeSpread(7.3), 22);
    EXPECT_EQ(teach::ThreeSpread(10), 30);
    EXPECT_EQ(teach::ThreeSpread(std::sqrt(2.0) * std::sqrt(2.0)), 6); // 2.0000000000000004
    EXPECT_EQ(teach::ThreeSpread(1e9), 0xFFFF);
    EXPECT_TRUE(teach::CoversSpread(66, 22.000000000000004));
    EXPECT_FALSE(teach::CoversSpread(65, 22.000000000000004));
}

} // namespace

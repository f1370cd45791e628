// Capability against a taught row's tolerances: the circle is one-sided,
// the INT band has a limit on each side, and Cpk is the room to the nearer.
#include "spc/capability.h"

#include <gtest/gtest.h>
#include <vector>

using namespace varnik;
using namespace varnik::spc;

namespace {

// Readings a second apart with these X and INT, against the taught row
// X 1000, Y 1000, CTO 100, INT 1000, ITO 100.
TrendSet Readings(const std::vector<uint16_t> &x, const std::vector<uint16_t> &intensity) {
    TrendSet set;
    for (size_t i = 0; i < x.size(); ++i)
        set.Append({RowTime(int64_t(i) * 1000), {1, 1, 1, x[i], 1000, intensity[i], 0}});
    set.SetReference(TaughtRow{0, 1000, 1000, 100, 1000, 100});
    return set;
}

TEST(Capability, CpkIsTheRoomToTheNearerLimitInThreeDeviations) {
    const struct {
        const char *what;
        std::vector<uint16_t> intensity;
        double mean, cpk;
        int64_t outside;
    } band[] = {
        // INT-DEV -60, -50, -40 %: sd 10, the lower limit 50 away.
        {"below the taught INT", {940, 950, 960}, -50, 50.0 / 30, 0},
        {"above it", {1040, 1050, 1060}, 50, 50.0 / 30, 0},
        {"beyond the lower limit", {880, 890, 900}, -110, -10.0 / 30, 2},
    };
    for (const auto &c : band) {
        SCOPED_TRACE(c.what);
        const TrendSet set = Readings({1000, 1000, 1000}, c.intensity);
        const Capability cap = BandCapability(*set.Data(), {0, 3});
        EXPECT_NEAR(cap.mean, c.mean, 1e-4);
        EXPECT_NEAR(cap.sd, 10, 1e-4);
        EXPECT_NEAR(cap.cpk, c.cpk, 1e-4);
        EXPECT_EQ(cap.outside, c.outside);
    }
    // DIST 10, 20, 30 % of the circle: one-sided, 70 % of room up to it.
    const TrendSet set = Readings({1010, 1020, 1030}, {1000, 1000, 1000});
    const Capability circle = CircleCapability(*set.Data(), {0, 3});
    EXPECT_NEAR(circle.cpk, 80.0 / 30, 1e-4);
    EXPECT_TRUE(std::isnan(CircleCapability(*Readings({1000}, {1000}).Data(), {0, 1}).cpk))
        << "no spread, no Cpk";
}

TEST(Capability, ColourSharesMostFrequentFirst) {
    TrendSet set;
    const uint16_t numbers[] = {3, 255, 3, 1, 3, 255};
    for (int i = 0; i < 6; ++i)
        set.Append({RowTime(i * 1000), {1, 1, 1, 1, 1, 1, numbers[i]}});
    EXPECT_EQ(ColourShares(*set.Data(), {0, 6}),
              (std::vector<std::pair<int, int64_t>>{{3, 3}, {255, 2}, {1, 1}}));
    EXPECT_EQ(ColourShares(*set.Data(), {3, 4}), (std::vector<std::pair<int, int64_t>>{{1, 1}}));
}

} // namespace

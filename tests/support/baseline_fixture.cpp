/*
 * Builds a baseline in memory from one row of readings and saves a baseline to disk; a write that
 * reports an error fails the running test.
 */
#include "tests/support/baseline_fixture.h"

#include <gtest/gtest.h>

namespace testenv {

using namespace varnik;

varnik::spc::Baseline SteadyBaseline(const link::RowValues &steady, const uint16_t *image,
                                     spc::SubgroupSize subgroup, const std::string &ident) {
    // The REC columns of the charts' channels X, Y, INT, RED, GREEN, BLUE.
    constexpr int Column[spc::ChartChannels] = {3, 4, 5, 0, 1, 2};
    // Column turns a channel into a row index: channel 0 (X) reads steady[3], channel 3 (RED)
    // reads steady[0].
    spc::Baseline b;
    b.ident = ident;
    b.parameters = spc::TakeFingerprint(image);
    b.subgroup = subgroup;
    // These three belong together: 60 subgroups of 10 make the 600 readings.
    b.subgroups = 60;
    b.size = 10;
    b.readings = 600;
    for (int channel = 0; channel < spc::ChartChannels; ++channel)
        b.channels[channel] = {spc::Spread::Range, double(steady[Column[channel]]), 2.0,
                               spc::CountResolution};
    b.cno = {{steady[6], 0.98}, {255, 0.02}};
    return b;
}

std::string WriteTestBaseline(const spc::Baseline &b, const std::string &path) {
    EXPECT_EQ(spc::WriteBaseline(b, path), "");
    return path;
}

} // namespace testenv

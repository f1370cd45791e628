// The virtual sensor that drifts: steps and steady drifts in the channels it
// reports, in the sensor and in the program varnik-sim.
#include "link/image.h"
#include "sim/drift.h"
#include "sim/sensor.h"
#include "tests/support/sim_fixture.h"

#include <QCoreApplication>
#include <QProcess>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

using namespace varnik;
using sim::Channel;

namespace {

// Each channel of a measurement, in the order of the REC columns.
std::array<int, 6> Channels(const sim::Measurement &m) {
    return {m.red, m.green, m.blue, m.x, m.y, m.intensity};
}

// A sensor whose measurements move by a plan, beside its twin without one:
// the channels asked move by the plan's offsets at each time (R, G and B to
// the count, X, Y and INT to the rounding of the sensor's whole numbers), the
// others follow as the sensor's formulas make them, and every reading stays
// one the sensor could report.
TEST(SimDrift, StepsAndDriftsMoveTheReadingsAsAsked) {
    constexpr double Free = NAN; // follows from the others
    sim::DriftPlan xStep, intStep, redDrift;
    xStep.steps.push_back({Channel::X, +30, 10, 5});
    intStep.steps.push_back({Channel::Int, -12, 10, -1}); // for good
    redDrift.perHour[static_cast<int>(Channel::R)] = 36;  // 0.01 counts a second
    const struct {
        const sim::DriftPlan *plan;
        double t;
        std::array<double, 6> offset; // R, G, B, X, Y, INT
    } cases[] = {
        {&xStep, 9.9, {0, 0, 0, 0, 0, 0}},
        {&xStep, 10, {Free, Free, Free, 30, 0, 0}},
        {&xStep, 14.9, {Free, Free, Free, 30, 0, 0}},
        {&xStep, 15, {0, 0, 0, 0, 0, 0}},
        {&intStep, 9.9, {0, 0, 0, 0, 0, 0}},
        {&intStep, 1e5, {Free, Free, Free, 0, 0, -12}},
        {&redDrift, 49, {0, 0, 0, 0, 0, 0}},
        {&redDrift, 100, {1, 0, 0, Free, Free, Free}},
        {&redDrift, 3600, {36, 0, 0, Free, Free, Free}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "plan " << (c.plan - &xStep) << ", t " << c.t);
        double now = c.t;
        sim::Sensor moving(4), steady(4);
        moving.SetDrift(*c.plan, [&] { return now; });
        const sim::Measurement m = moving.Measure();
        const std::array<int, 6> moved = Channels(m), base = Channels(steady.Measure());
        for (int ch = 0; ch < 6; ++ch) {
            if (std::isnan(c.offset[ch])) continue;
            EXPECT_NEAR(moved[ch] - base[ch], c.offset[ch], ch < 3 ? 0 : 1) << "channel " << ch;
        }
        const uint16_t words[7] = {m.red, m.green, m.blue, m.x, m.y, m.intensity, m.colour};
        EXPECT_TRUE(link::DataPlausible(words));
        EXPECT_EQ(m.colour, 0) << "still in the taught circle";
    }

    // A step out of the taught circle: the colour is none while it lasts; a
    // step past the edge stops there.
    sim::DriftPlan away;
    away.steps.push_back({Channel::X, +1000, 0, 1});
    away.steps.push_back({Channel::Y, -4095, 0, 1});
    double now = 0.5;
    sim::Sensor moved(4);
    moved.SetDrift(away, [&] { return now; });
    const sim::Measurement during = moved.Measure();
    EXPECT_EQ(during.colour, sim::NoColour);
    EXPECT_EQ(during.y, 0);
    EXPECT_EQ(during.green, 0);
    now = 1;
    EXPECT_EQ(moved.Measure().colour, 0) << "taught row 0 again";
}

TEST(SimDrift, ShiftsAndDriftsAreReadAsChannelAndCounts) {
    const struct {
        const char *text;
        bool drift;
        bool ok;
        Channel channel;
        double value;
    } cases[] = {
        {"X=+30", false, true, Channel::X, 30},
        {"int=-12.5", false, true, Channel::Int, -12.5},
        {"B=7", false, true, Channel::B, 7},
        {"Y=+6/h", true, true, Channel::Y, 6},
        {"R=-2.5/h", true, true, Channel::R, -2.5},
        {"X=+30", true, false, {}, 0},
        {"X=6/h", false, false, {}, 0},
        {"C=+3", false, false, {}, 0},
        {"X=", false, false, {}, 0},
        {"X=+5000", false, false, {}, 0},
        {"X=nan", false, false, {}, 0},
        {"X+30", false, false, {}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        Channel channel{};
        double value = 0;
        const bool ok = c.drift ? sim::ParseDrift(c.text, &channel, &value)
                                : sim::ParseShift(c.text, &channel, &value);
        ASSERT_EQ(ok, c.ok);
        if (!ok) continue;
        EXPECT_EQ(channel, c.channel);
        EXPECT_EQ(value, c.value);
    }
}

using SimDriftProgram = testenv::WithSim<>;

// varnik-sim at the line's rate, X 300 counts higher from 3 s for 1 s: the
// rows varnik-ctl measures show the step, with Y and INT as before.
TEST_F(SimDriftProgram, TheProgramShiftsAChannelForAWhile) {
    StartSimProgram({"--line-rate", "--shift-at", "3", "--shift", "X=+300", "--shift-for", "1"});
    QProcess ctl;
    ctl.start(QCoreApplication::applicationDirPath() + "/varnik-ctl",
              {"--port", QString::fromStdString(linkPath), "measure", "-n", "50"});
    ASSERT_TRUE(ctl.waitForFinished(15000));
    ASSERT_EQ(ctl.exitCode(), 0) << ctl.readAllStandardError().toStdString();
    std::vector<std::array<int, 6>> rows;
    for (const QByteArray &line : ctl.readAllStandardOutput().split('\n').mid(1)) {
        const QList<QByteArray> f = line.split(',');
        if (f.size() < 8) continue;
        rows.push_back(
            {f[1].toInt(), f[2].toInt(), f[3].toInt(), f[4].toInt(), f[5].toInt(), f[6].toInt()});
    }
    ASSERT_EQ(rows.size(), 50u);
    const int first = rows.front()[3];
    std::vector<size_t> shifted;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i][3] - first > 150) shifted.push_back(i);
    }
    // About ten rows a second at the line's rate, one after the other.
    ASSERT_GE(shifted.size(), 5u);
    EXPECT_LE(shifted.size(), 12u);
    EXPECT_EQ(shifted.back() - shifted.front() + 1, shifted.size());
    EXPECT_GT(shifted.front(), 0u);
    EXPECT_LT(shifted.back(), rows.size() - 1);
    // At the step's start and end X jumps by 300; Y and INT do not.
    for (const auto &[before, after, jump] :
         {std::tuple{shifted.front() - 1, shifted.front(), 300},
          std::tuple{shifted.back(), shifted.back() + 1, -300}}) {
        EXPECT_NEAR(rows[after][3] - rows[before][3], jump, 30);
        EXPECT_NEAR(rows[after][4], rows[before][4], 25);
        EXPECT_NEAR(rows[after][5], rows[before][5], 25);
    }
}

TEST_F(SimDriftProgram, RefusesStepsWithoutAChannelAndMalformedValues) {
    for (const QStringList &args : {QStringList{"--shift-at", "5"}, QStringList{"--shift-for", "5"},
                                    QStringList{"--shift", "Q=+3"}, QStringList{"--drift", "X=+3"},
                                    QStringList{"--shift-at", "-1", "--shift", "X=+3"}}) {
        QProcess p;
        p.start(QCoreApplication::applicationDirPath() + "/varnik-sim", args);
        ASSERT_TRUE(p.waitForFinished(5000));
        EXPECT_EQ(p.exitCode(), 2) << args.join(' ').toStdString();
    }
}

} // namespace

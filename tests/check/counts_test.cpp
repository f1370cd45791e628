// What the sensor recognises: the colour numbers of the last 100 plausible
// measurements and of all since GO, the longest run of none, and the window's
// bars and percentages, also against the virtual sensor reporting a known
// sequence.
#include "check/live_counts.h"
#include "link/image.h"
#include "panel/connection.h"
#include "sim/sensor.h"
#include "tests/check/check_fixture.h"

#include <cmath>
#include <map>

using namespace checktest;
using namespace varnik;
using check::LiveCounts;
using check::NoneSlot;

namespace {

constexpr uint16_t None = link::NoColourNo;

TEST(LiveCounts, TheLast100AndAllSinceGo) {
    LiveCounts c;
    for (int i = 0; i < 150; ++i) // 50 of colour 7, then 100 of 3 with none every fourth
        c.Add(i < 50 ? 7 : i % 4 == 3 ? None : 3);
    EXPECT_EQ(c.RecentTotal(), 100);
    EXPECT_EQ(c.RecentCount(7), 0) << "the first 50 dropped out";
    EXPECT_EQ(c.RecentCount(3), 75);
    EXPECT_EQ(c.RecentCount(NoneSlot), 25);
    EXPECT_EQ(c.SinceGoTotal(), 150);
    EXPECT_EQ(c.SinceGoCount(7), 50);
    EXPECT_EQ(c.LongestNoneRun(), 1);

    c.Add(20); // no plausible reply carries it
    EXPECT_EQ(c.SinceGoTotal(), 150);

    c.StartGo(); // the last 100 go on, the counts since GO start again
    EXPECT_EQ(c.SinceGoTotal(), 0);
    for (int slot = 0; slot < check::ColourSlots; ++slot)
        EXPECT_EQ(c.SinceGoCount(slot), 0) << slot;
    EXPECT_EQ(c.LongestNoneRun(), 0);
    EXPECT_EQ(c.RecentTotal(), 100);
    for (uint16_t cno : std::initializer_list<uint16_t>{None, None, 14, None, None, None, 0})
        c.Add(cno);
    EXPECT_EQ(c.LongestNoneRun(), 3);
    EXPECT_EQ(c.SinceGoCount(14), 1);
    EXPECT_EQ(c.RecentCount(NoneSlot), 25 - 2 + 5) << "two of the 7 oldest were none";

    EXPECT_FALSE(c.SinceReset());
    c.Reset();
    EXPECT_EQ(c.RecentTotal() + c.SinceGoTotal() + c.LongestNoneRun(), 0);
    for (int slot = 0; slot < check::ColourSlots; ++slot)
        EXPECT_EQ(c.RecentCount(slot) + c.SinceGoCount(slot), 0);
    EXPECT_TRUE(c.SinceReset());
    c.StartGo();
    EXPECT_FALSE(c.SinceReset());
}

TEST(LiveCounts, SimColourSequenceParses) {
    const struct {
        const char *text;
        bool ok;
        std::vector<uint16_t> sequence;
    } cases[] = {
        {"3,3,3,255", true, {3, 3, 3, 255}},
        {"0", true, {0}},
        {"14,255", true, {14, 255}},
        {"15", false, {}},
        {"254", false, {}},
        {"3,,3", false, {}},
        {"3,", false, {}},
        {"", false, {}},
        {" 3", false, {}},
        {"-1", false, {}},
        {"0003", false, {}},
        {"3;4", false, {}},
    };
    for (const auto &c : cases) {
        std::vector<uint16_t> sequence;
        EXPECT_EQ(sim::ParseColourSequence(c.text, &sequence), c.ok) << c.text;
        EXPECT_EQ(sequence, c.sequence) << c.text;
    }
    sim::Sensor s;
    s.ReportColours({3, 3, 3, 255});
    std::vector<uint16_t> reported;
    for (int i = 0; i < 6; ++i)
        reported.push_back(s.Measure().colour);
    EXPECT_EQ(reported, (std::vector<uint16_t>{3, 3, 3, 255, 3, 3}));
    s.ReportColours({});
    const sim::Measurement m = s.Measure();
    EXPECT_EQ(m.colour, sim::Classify(s.ram, m.x, m.y, m.intensity)) << "classifying again";
}

class CountsTest : public testenv::WithSim<CheckTest> {
  protected:
    static std::string Share(int control) { return Text(control); }
};

// The virtual sensor says 3 three times in four and none once: 75 % and
// 25 % of the last 100, the shares since GO as counted, a damaged reply not
// counted.
TEST_F(CountsTest, TheWindowShowsTheSharesOfAKnownSequence) {
    check::KeepLiveCounts();
    check::OpenCheck();
    panel::conn.InitRS232(1);
    sim->WithSensor([](sim::Sensor &s) {
        s.ReportColours({3, 3, 3, 255});
        // A reply of colour 7, then one with X beyond the plane: damaged.
        s.queued.push_back({1000, 2000, 600, 1137, 2275, 1200, 7});
        s.queued.push_back({1000, 2000, 600, 4500, 2275, 1200, 3});
    });
    sim->ClearRequests();
    Stream(130);
    std::map<int, int64_t> expected; // colour number: count since GO
    const std::vector<sim::Request> replies = MeasurementRequests();
    for (size_t i = 0; i < replies.size(); ++i)
        if (i != 1) ++expected[replies[i].reply.at(12) << 8 | replies[i].reply.at(13)];
    ASSERT_GE(replies.size(), 130u);
    const LiveCounts &c = check::SensorCounts();
    EXPECT_EQ(c.SinceGoTotal(), int64_t(replies.size()) - 1) << "the damaged reply left out";
    EXPECT_EQ(c.SinceGoCount(7), 1);
    EXPECT_EQ(c.SinceGoCount(3), expected[3]);
    EXPECT_EQ(c.SinceGoCount(NoneSlot), expected[None]);
    EXPECT_EQ(c.LongestNoneRun(), 1);

    EXPECT_EQ(Share(cid::RecentShare(3)), "75%");
    EXPECT_EQ(Share(cid::RecentShare(NoneSlot)), "25%");
    EXPECT_EQ(Value(cid::RecentBar(3)), 750);
    EXPECT_EQ(Value(cid::RecentBar(NoneSlot)), 250);
    EXPECT_EQ(Share(cid::RecentShare(7)), "0%");
    EXPECT_EQ(Share(cid::SinceGoShare(3)),
              std::to_string(std::lround(100.0 * expected[3] / c.SinceGoTotal())) + "%");
    EXPECT_EQ(Text(cid::CheckRecent), "LAST 100: 100 readings");
    EXPECT_EQ(Text(cid::CheckSinceGo),
              "SINCE GO: " + std::to_string(c.SinceGoTotal()) + " readings");
    EXPECT_EQ(Text(cid::CheckNoneRun), "longest run of none since GO: 1 reading in a row");

    // RESET COUNTS.
    QTest::mouseClick(rte::CtrlWidget(check::check_panel, cid::CheckReset), Qt::LeftButton);
    EXPECT_EQ(c.RecentTotal() + c.SinceGoTotal(), 0);
    EXPECT_EQ(Share(cid::RecentShare(3)), "");
    EXPECT_EQ(Value(cid::SinceGoBar(3)), 0);
    EXPECT_EQ(Text(cid::CheckRecent), "LAST 100: 0 readings");
    EXPECT_EQ(Text(cid::CheckSinceGo), "SINCE RESET: 0 readings");
    EXPECT_EQ(Text(cid::CheckNoneRun), "no readings since RESET: press GO in the main window");
    Stream(3);
    EXPECT_EQ(Text(cid::CheckSinceGo),
              "SINCE GO: " + std::to_string(c.SinceGoTotal()) + " readings");
}

// A share that is neither none nor all never reads 0 % or 100 %.
TEST_F(CheckTest, ASingleReadingInAThousandIsNotHidden) {
    check::OpenCheck();
    LiveCounts &c = check::SensorCounts();
    for (int i = 0; i < 1000; ++i)
        c.Add(i == 500 ? None : 3);
    check::ShowCounts();
    EXPECT_EQ(Text(cid::SinceGoShare(3)), ">99%");
    EXPECT_EQ(Text(cid::SinceGoShare(NoneSlot)), "<1%");
    EXPECT_EQ(Text(cid::RecentShare(3)), "100%");
    EXPECT_EQ(Text(cid::RecentShare(NoneSlot)), "0%");
    EXPECT_EQ(Value(cid::SinceGoBar(NoneSlot)), 1);
}

} // namespace

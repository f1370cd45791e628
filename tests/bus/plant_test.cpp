// What a board makes of the sensors under its root, without a broker: where
// a topic puts a sensor, the last minute of its readings, and the messages a
// board takes, leaves out or refuses.
#include "bus/alarm_payloads.h"
#include "bus/board_topics.h"
#include "bus/plant.h"

#include <gtest/gtest.h>

using namespace varnik::bus;
using namespace std::chrono;

namespace {

// SplitSensorTopic takes the root off by whole levels and reads the rest as site, name and kind.
// Under "varnik/v1/halle2" just "filler/state" is left, so the site comes from the root's last
// level and siteInRoot is set. The refused rows have a kind the board does not show, a root alike
// in characters but not in levels (varnik/v1x), a level too many or an empty one.
TEST(BoardTopics, ATopicNamesItsSiteSensorAndKind) {
    struct Case {
        const char *root, *topic;
        bool sensor;
        const char *site, *name;
        BoardTopic kind;
        bool siteInRoot;
    } cases[] = {
        {"varnik/v1", "varnik/v1/halle2/filler/state", true, "halle2", "filler", BoardTopic::State,
         false},
        {"varnik/v1", "varnik/v1/halle2/filler/readings", true, "halle2", "filler",
         BoardTopic::Readings, false},
        {"varnik/v1", "varnik/v1/h/f/alarms", true, "h", "f", BoardTopic::Alarms, false},
        {"varnik/v1", "varnik/v1/h/f/baseline", true, "h", "f", BoardTopic::Baseline, false},
        {"varnik/v1", "varnik/v1/h/f/health", true, "h", "f", BoardTopic::Health, false},
        // A root that names the site itself.
        {"varnik/v1/halle2", "varnik/v1/halle2/filler/state", true, "halle2", "filler",
         BoardTopic::State, true},
        {"", "plant/line1/state", true, "plant", "line1", BoardTopic::State, false},
        {"varnik/v1", "varnik/v1/h/f/stats", false, "", "", BoardTopic::State, false},
        {"varnik/v1", "varnik/v1/h/f/events", false, "", "", BoardTopic::State, false},
        {"varnik/v1", "varnik/v1x/h/f/state", false, "", "", BoardTopic::State, false},
        {"varnik/v1", "other/v1/h/f/state", false, "", "", BoardTopic::State, false},
        {"varnik/v1", "varnik/v1/a/h/f/state", false, "", "", BoardTopic::State, false},
        {"varnik/v1", "varnik/v1//state", false, "", "", BoardTopic::State, false},
    };
    for (const Case &c : cases) {
        const auto topic = SplitSensorTopic(c.root, c.topic);
        ASSERT_EQ(topic.has_value(), c.sensor) << c.topic;
        if (!topic) continue;
        EXPECT_EQ(topic->site, c.site) << c.topic;
        EXPECT_EQ(topic->name, c.name) << c.topic;
        EXPECT_EQ(topic->topic, c.kind) << c.topic;
        EXPECT_EQ(topic->siteInRoot, c.siteInRoot) << c.topic;
    }
    const std::string longName(MaxSensorNameBytes + 1, 'n');
    EXPECT_FALSE(SplitSensorTopic("r", "r/site/" + longName + "/state"));
}

// ResolveBoardAccess reduces a subscription URL to its root: a closing "/#" or "/" falls away,
// while a wildcard inside the path, a $SYS topic or an http scheme is refused. SensorUrl goes the
// other way, from the root to one sensor's address.
TEST(BoardTopics, TheFilterGivesTheRootAndEachSensorItsOwnUrl) {
    struct Case {
        const char *url;
        bool ok;
        const char *root;
    } cases[] = {
        {"mqtt://broker/varnik/v1/#", true, "varnik/v1"},
        {"mqtt://broker/varnik/v1/", true, "varnik/v1"},
        {"mqtt://broker/varnik/v1", true, "varnik/v1"},
        {"mqtt://broker/#", true, ""},
        {"mqtt://broker", true, ""},
        {"mqtt://broker/varnik/+/line1/#", false, ""},
        {"mqtt://broker/varnik/#/x", false, ""},
        {"mqtt://broker/$SYS/#", false, ""},
        {"http://broker/varnik/v1/#", false, ""},
    };
    for (const Case &c : cases) {
        BusAccess access;
        std::string error;
        ASSERT_EQ(ResolveBoardAccess(c.url, &access, &error), c.ok) << c.url << ": " << error;
        if (c.ok) {
            EXPECT_EQ(access.url.topic, c.root) << c.url;
        }
    }
    BusAccess access;
    std::string error;
    ASSERT_TRUE(ResolveBoardAccess("mqtt://desk@[::1]:1884/varnik/v1/#", &access, &error));
    EXPECT_EQ(access.user, "desk");
    EXPECT_EQ(SensorUrl(access.url, {"halle2", "filler", BoardTopic::State, false}),
              "mqtt://desk@[::1]:1884/varnik/v1/halle2/filler");
    ASSERT_TRUE(ResolveBoardAccess("mqtts://broker/varnik/v1/halle2/#", &access, &error));
    // With siteInRoot set just the name is added to the root; adding the site as well would give
    // halle2/halle2/filler. Port 8883, the default of mqtts, is written out although the URL given
    // had none.
    EXPECT_EQ(SensorUrl(access.url, {"halle2", "filler", BoardTopic::State, true}),
              "mqtts://broker:8883/varnik/v1/halle2/filler");
}

// NaturalLess compares runs of digits by value, so line2 comes before line10 and line10b before
// line011 (10 < 11). Where the values are equal, fewer leading zeros come first: line1 before
// line01. Digits come before letters, capitals before small letters.
TEST(BoardTopics, NamesComeInTheOrderAnOperatorCounts) {
    const char *ordered[] = {"",       "a",       "line",    "line1",   "line01",  "line2",
                             "line10", "line10a", "line10b", "line011", "line100", "lineA",
                             "linea",  "x9y2",    "x9y10",   "x10y1"};
    // Each pair is tried both ways round and each name against itself, which also shows the strict
    // order that sorting needs: no name is less than itself.
    for (size_t i = 0; i < std::size(ordered); ++i)
        for (size_t j = 0; j < std::size(ordered); ++j)
            EXPECT_EQ(NaturalLess(ordered[i], ordered[j]), i < j)
                << ordered[i] << " < " << ordered[j];
}

BusReading At(int64_t ms, uint16_t cno = 3) {
    return {Clock::time_point(milliseconds(1709643000000 + ms)),
            {1200, 2100, 600, 1327, 2322, 1300, cno}};
}

// Feeds the window in time order, then out of order, then after a gap. Its minute is measured back
// from the newest reading's own time, so the fixed times of At work whatever the clock says.
TEST(ReadingWindow, RateAndColourNumbersOfTheLastMinute) {
    ReadingWindow w;
    EXPECT_FALSE(w.Rate());
    // Two minutes at 10 readings a second, C-No 3 but every tenth none (255).
    for (int i = 0; i < 1200; ++i)
        w.Add(At(100 * i, i % 10 == 0 ? 255 : 3));
    ASSERT_TRUE(w.Rate());
    // The last 600 readings span 59.9 s with 599 gaps between them: 599 / 59.9 = 10.0. Dividing
    // all 600 by that span would give 10.017 and miss the tolerance.
    EXPECT_NEAR(*w.Rate(), 10.0, 0.01);
    const ReadingWindow::CodeCounts minute = w.LastMinute();
    // The newest reading is at 119.9 s, so the minute holds i = 600 to 1199. Every tenth of these
    // 600 has no colour number, which makes 60 and leaves 540 with number 3.
    EXPECT_EQ(minute[3], 540);
    EXPECT_EQ(minute[ReadingWindow::None], 60);
    // A reading older than the minute is left out; one late within it counts.
    w.Add(At(0, 5));
    // This is 0.9 s older than the newest reading, the one at 0 is 119.9 s older. The order of
    // adding does not matter.
    w.Add(At(119000, 7));
    EXPECT_EQ(w.LastMinute()[5], 0);
    EXPECT_EQ(w.LastMinute()[7], 1);
    // After a pause the window moves on with the newest reading.
    w.Add(At(300000, 1));
    w.Add(At(300500, 1));
    EXPECT_EQ(w.LastMinute()[3], 0);
    // Two readings 0.5 s apart have one gap between them: 1 / 0.5 = 2 a second.
    EXPECT_NEAR(*w.Rate(), 2.0, 0.01);
}

// Builds a message in epoch 7 with rows 100 ms apart. The fourth value, x, marks the message, so a
// test can tell where the last reading came from.
std::string Readings(uint64_t seq, int64_t fromMs, int rows, uint16_t x = 1327) {
    std::vector<BusReading> readings;
    for (int i = 0; i < rows; ++i) {
        readings.push_back(At(fromMs + 100 * i));
        readings.back().values[3] = x;
    }
    return ReadingsPayload({7, seq}, readings);
}

std::string State(uint64_t seq, SensorState s, const std::string &ident = "VARNIK TEST") {
    return StatePayload({7, seq}, {s, ident, "/dev/ttyTEST", Clock::now(), "no reply", false});
}

// Every sensor's summary, in the order the board shows them.
std::vector<SensorSummary> Sensors(const Plant &plant) {
    std::vector<SensorSummary> all;
    plant.ForEach([&](const SensorSummary &s) { all.push_back(s); });
    return all;
}

TEST(Plant, SensorsComeInTheOrderOfSiteAndName) {
    Plant plant("varnik/v1");
    plant.Take("varnik/v1/b/line1/state", State(1, SensorState::Online));
    plant.Take("varnik/v1/a/line2/readings", Readings(1, 0, 10));
    plant.Take("varnik/v1/a/line1/state", State(1, SensorState::Lost));
    const std::vector<SensorSummary> all = Sensors(plant);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].site + "/" + all[0].name, "a/line1");
    EXPECT_EQ(all[1].site + "/" + all[1].name, "a/line2");
    EXPECT_EQ(all[2].site + "/" + all[2].name, "b/line1");
    EXPECT_EQ(all[0].state->state, SensorState::Lost);
    EXPECT_EQ(all[1].last->values[3], 1327);
    EXPECT_EQ(plant.Status().sensors, 3u);
}

// No one message, however wild, stops the board from taking the next.
TEST(Plant, NoWildMessageBlindsIt) {
    Plant plant("r");
    plant.Take("r/s/n/readings", Readings(1, 0, 10));
    plant.Take("r/s/n/readings", std::string(MaxMessageBytes + 1, '['));   // too large
    plant.Take("r/s/n/readings", "{\"seq\":2,\"readings\":[[\"x\",1]]");   // cut off
    plant.Take("r/s/n/state", "{\"seq\":-5,\"state\":\"online\"}");        // no seq
    plant.Take("r/s/n/readings", Readings(1000000000000, 1000, 10, 1400)); // a wild seq
    plant.Take("r/s/n/readings", Readings(1, 0, 10, 9999));                // repeated
    // A reading timed two days ahead would move the minute past all others.
    plant.Take(
        "r/s/n/readings",
        ReadingsPayload(
            {7, 2},
            {At(duration_cast<milliseconds>(Clock::now().time_since_epoch() + hours(48)).count() -
                1709643000000)}));
    // Number 3 comes after the wild 1000000000000 in the same epoch. If the wild number were held
    // to be the newest seen, this message and those after it would be dropped as old.
    plant.Take("r/s/n/readings", Readings(3, 2000, 10, 1500));
    plant.Take("r/garbage/state", "{}"); // no sensor's: no tile
    plant.Take("r/s/n/alarms", std::string(1 << 20, ' ') + "{}");

    const std::vector<SensorSummary> all = Sensors(plant);
    ASSERT_EQ(all.size(), 1u);
    const SensorSummary &s = all[0];
    EXPECT_EQ(s.last->values[3], 1500);
    // Ten readings each from messages 1, 1000000000000 and 3. The repeated message adds nothing,
    // and the reading two days ahead is counted in `ahead` and kept out of the window.
    EXPECT_EQ(s.window.LastMinute()[3], 30);
    EXPECT_EQ(s.ahead, 1);
    EXPECT_EQ(s.counts.repeated, 1);
    // The four are the message too large, the one cut off, the negative seq and the alarms
    // message. The one under r/garbage belongs to no sensor shown and is counted by the board
    // itself.
    EXPECT_EQ(s.counts.refused, 4);
    EXPECT_EQ(plant.Status().refused, 1);
}

// Within an epoch a state or alarms message is taken if its number is above the last one taken,
// and a jump from 5 to 1007 does no harm. The topics count separately: alarms 2 is taken after
// state 1007.
TEST(Plant, OnlyNewerStatesAndAlarmsAreTaken) {
    Plant plant("r");
    plant.Take("r/s/n/state", State(5, SensorState::Lost));
    plant.Take("r/s/n/state", State(4, SensorState::Online)); // older: came late
    EXPECT_EQ(Sensors(plant)[0].state->state, SensorState::Lost);
    plant.Take("r/s/n/state", State(1007, SensorState::Offline)); // the will, numbers ahead
    EXPECT_EQ(Sensors(plant)[0].state->state, SensorState::Offline);

    AlarmStatus status{Clock::now(), RulesState::Checking, "line1.baseline", {}, {}};
    for (int i = 0; i < 100; ++i)
        status.active.push_back({"X", "run of 8", Clock::now(), 1340, 1290, 1335});
    plant.Take("r/s/n/alarms", AlarmsPayload({7, 2}, status));
    EXPECT_EQ(Sensors(plant)[0].alarms->active.size(), MaxKeptAlarms);
    EXPECT_EQ(Sensors(plant)[0].moreAlarms, 100 - MaxKeptAlarms);
    status.active.clear();
    plant.Take("r/s/n/alarms", AlarmsPayload({7, 1}, status)); // older
    // Message 1 has an empty list; taken after message 2, it would have wiped the active alarms
    // off the board.
    EXPECT_EQ(Sensors(plant)[0].alarms->active.size(), MaxKeptAlarms);
    plant.Take("r/s/n/alarms", AlarmsPayload({7, 3}, status));
    EXPECT_TRUE(Sensors(plant)[0].alarms->active.empty());
    EXPECT_EQ(Sensors(plant)[0].moreAlarms, 0u);
    // A restarted monitor counts anew in an epoch of its own.
    status.rules = RulesState::Stale;
    // Number 1 would be old after number 3 of epoch 7; the higher epoch makes it the newer
    // message.
    plant.Take("r/s/n/alarms", AlarmsPayload({8, 1}, status));
    EXPECT_EQ(Sensors(plant)[0].alarms->rules, RulesState::Stale);
}

TEST(Plant, KeepsNoMoreSensorsThanItShows) {
    Plant plant("r");
    // Runs from 0 to MaxBoardSensors + 1 inclusive, so MaxBoardSensors + 2 different sensors
    // report and two find no room.
    for (size_t i = 0; i <= MaxBoardSensors + 1; ++i)
        plant.Take("r/s/n" + std::to_string(i) + "/state", State(1, SensorState::Online));
    EXPECT_EQ(plant.Status().sensors, MaxBoardSensors);
    EXPECT_EQ(plant.Status().leftOut, 2);
}

} // namespace

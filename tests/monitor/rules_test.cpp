// The live rules of one sensor, fed readings with their times as the
// sensor's thread feeds them: a shift is one alarm per channel and rule
// that clears by itself, C-No's shares against their limits, a baseline
// that goes stale with the parameter set or the sensor and comes back,
// the baseline file read again on SIGHUP.
#include "monitor/live_rules.h"
#include "sim/sensor.h"
#include "tests/support/baseline_fixture.h"
#include "tests/support/test_env.h"

#include <QTemporaryDir>
#include <ctime>
#include <gtest/gtest.h>

using namespace varnik;
using namespace varnik::monitor;
using namespace std::chrono_literals;

namespace {

constexpr link::RowValues Steady{600, 880, 920, 1023, 1501, 800, 0};
constexpr int RowCTO = link::TableWord + 2 * link::TableColumns + 2; // row 2 CTO

link::RowValues Shifted(int counts) {
    link::RowValues v = Steady;
    v[3] = static_cast<uint16_t>(v[3] + counts);
    return v;
}

// A rules' sensor: what they told, and the readings fed at 10 a second from
// a whole second on.
class Rules : public ::testing::Test {
  protected:
    Rules() { image = sim::Sensor::FactoryImage(); }

    void Make(int clearAfter = 3, std::optional<double> cnoLimit = {}) {
        RulesSettings settings;
        auto b = std::make_shared<spc::Baseline>(testenv::SteadyBaseline(
            Steady, image.data(), {spc::SubgroupSize::Time, 1000}, "SIM 1"));
        settings.baselineFile = path;
        settings.baseline = b;
        settings.baselineText = spc::BaselineText(*b);
        settings.clearAfter = clearAfter;
        settings.cnoLimit = cnoLimit;
        rules = std::make_unique<LiveRules>(settings, Output());
    }
    RulesOutput Output() {
        return {
            [this](const std::string &e, const std::string &d) { events.emplace_back(e, d); },
            [this](const bus::AlarmStatus &s) { statuses.push_back(s); },
            [this](const std::string &f, const std::string &t) { baselines.emplace_back(f, t); }};
    }
    void Begin(const uint16_t *kept) {
        rules->Start(kept, now);
        rules->Identified("SIM 1", now);
        rules->Parameters(image.data(), now);
    }
    // `seconds` seconds of readings, 10 a second; the first closes the
    // subgroup of the second before.
    void Feed(int seconds, const link::RowValues &v) {
        for (int i = 0; i < seconds * 10; ++i) {
            rules->Reading(v, now);
            now += 100ms;
        }
    }
    std::vector<std::string> Told(const std::string &word) const {
        std::vector<std::string> details;
        for (const auto &[e, d] : events)
            if (e == word) details.push_back(d);
        return details;
    }
    const bus::AlarmStatus &Last() const { return statuses.back(); }

    QTemporaryDir dir;
    std::string path = dir.filePath("line1.baseline").toStdString();
    sim::Image image;
    std::unique_ptr<LiveRules> rules;
    WallTime now = std::chrono::system_clock::from_time_t(1'800'000'000);
    std::vector<std::pair<std::string, std::string>> events, baselines;
    std::vector<bus::AlarmStatus> statuses;
};

TEST_F(Rules, AShiftIsOneAlarmPerChannelAndRuleAndClearsAfterSubgroupsInControl) {
    Make(3);
    Begin(image.data());
    ASSERT_EQ(baselines.size(), 1u);
    EXPECT_EQ(baselines[0].first, "line1.baseline");
    EXPECT_EQ(Last().rules, bus::RulesState::Checking);
    Feed(2, Steady);
    Feed(4, Shifted(30)); // three of them closed
    ASSERT_EQ(Told("alarm"),
              std::vector<std::string>{"X beyond 3 sigma: subgroup mean 1053.00 of 10 readings, "
                                       "limits 1021.10 to 1024.90"});
    ASSERT_EQ(Last().active.size(), 1u);
    const bus::Alarm &alarm = Last().active[0];
    EXPECT_EQ(std::tie(alarm.channel, alarm.rule), std::tie("X", "beyond 3 sigma"));
    EXPECT_NEAR(alarm.value, 1053, 1e-9);
    EXPECT_NEAR(alarm.high, 1023 + 3 * 2 / std::sqrt(10.0), 1e-9);
    EXPECT_EQ(alarm.since, std::chrono::system_clock::from_time_t(1'800'000'003));
    Feed(3, Steady); // the last shifted closed, and two in control
    EXPECT_TRUE(Told("alarm-cleared").empty());
    EXPECT_EQ(Last().active.size(), 1u);
    Feed(1, Steady); // the third in control
    EXPECT_EQ(
        Told("alarm-cleared"),
        std::vector<std::string>{"X beyond 3 sigma: active 6 s, then 3 subgroups in control"});
    EXPECT_TRUE(Last().active.empty());
    EXPECT_EQ(Told("alarm").size(), 1u);
}

// A colour the baseline did not see, or none, over a subgroup of 100
// readings: a few stray readings are no alarm.
TEST_F(Rules, CNoSharesAlarmPastTheirLimits) {
    const struct {
        const char *what;
        int count;       // readings of the subgroup's 100 that are `colour`
        uint16_t colour; // the rest steady's colour 0
        std::optional<double> limit;
        const char *rule; // the alarm, "" for none
    } cases[] = {
        {"three stray readings of a new colour", 3, 5, {}, ""},
        {"four", 4, 5, {}, "share of colour 5"},
        {"none as often as in the baseline", 2, 255, {}, ""},
        {"none five times as often", 10, 255, {}, "share of none"},
        {"the same with a limit of 20 %", 10, 255, 20, ""},
        {"a limit of 5 % for a new colour", 6, 9, 5, "share of colour 9"},
        {"the baseline's colour alone", 0, 0, {}, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        statuses.clear();
        Make(3, c.limit);
        Begin(image.data());
        link::RowValues odd = Steady;
        odd[6] = c.colour;
        for (int i = 0; i < 100; ++i) {
            rules->Reading(i < c.count ? odd : Steady, now);
            now += 10ms;
        }
        Feed(1, Steady);
        const auto &active = Last().active;
        ASSERT_EQ(active.size(), *c.rule ? 1u : 0u);
        if (active.empty()) continue;
        EXPECT_EQ(std::tie(active[0].channel, active[0].rule), std::tie("CNo", c.rule));
        EXPECT_NEAR(active[0].value, c.count / 100.0, 1e-12);
        EXPECT_LT(active[0].high, active[0].value);
    }
}

TEST_F(Rules, AnotherParameterSetMakesTheBaselineStaleUntilItIsBack) {
    Make();
    sim::Image changed = image;
    changed[RowCTO] += 30;
    // The set kept from the run before is not the baseline's: stale at once.
    rules->Start(changed.data(), now);
    ASSERT_EQ(Told("baseline-stale").size(), 1u);
    EXPECT_NE(Told("baseline-stale")[0].find("line1.baseline was made with another parameter "
                                             "set: 27 row 2 CTO: "),
              std::string::npos);
    EXPECT_EQ(Last().rules, bus::RulesState::Stale);
    EXPECT_EQ(Last().changed, std::vector<std::string>{"row 2 CTO"});
    rules->Parameters(image.data(), now);
    EXPECT_EQ(Told("rules-resumed").size(), 1u);
    EXPECT_EQ(Last().rules, bus::RulesState::Checking);

    // Changed while an alarm is active: it clears, and nothing alarms while
    // the rules pause.
    Feed(2, Shifted(30));
    ASSERT_EQ(Last().active.size(), 1u);
    rules->Parameters(changed.data(), now);
    EXPECT_EQ(Told("alarm-cleared").size(), 1u);
    EXPECT_NE(Told("alarm-cleared")[0].find("the rules pause"), std::string::npos);
    EXPECT_TRUE(Last().active.empty());
    Feed(3, Shifted(30));
    EXPECT_EQ(Told("alarm").size(), 1u);
    // The same set read again says nothing new; the baseline's set resumes.
    const size_t told = events.size();
    rules->Parameters(changed.data(), now);
    EXPECT_EQ(events.size(), told);
    rules->Parameters(image.data(), now);
    EXPECT_EQ(Told("rules-resumed").size(), 2u);
    Feed(2, Shifted(30));
    EXPECT_EQ(Told("alarm").size(), 2u);
}

TEST_F(Rules, AnotherSensorMakesTheBaselineStale) {
    Make();
    Begin(image.data());
    rules->Identified("SIM 2", now);
    EXPECT_EQ(Last().rules, bus::RulesState::Stale);
    EXPECT_EQ(Last().changed, std::vector<std::string>{"identification"});
    EXPECT_NE(Told("baseline-stale").at(0).find("made for the sensor \"SIM 1\", this is \"SIM 2\""),
              std::string::npos);
    Feed(2, Shifted(30));
    EXPECT_TRUE(Told("alarm").empty());
    rules->Identified("SIM 1", now);
    EXPECT_EQ(Last().rules, bus::RulesState::Checking);
}

TEST_F(Rules, SighupReadsTheBaselineAgain) {
    Make();
    testenv::WriteTestBaseline(
        testenv::SteadyBaseline(Steady, image.data(), {spc::SubgroupSize::Time, 1000}, "SIM 1"),
        path);
    sim::Image changed = image;
    changed[RowCTO] += 30;
    rules->Start(changed.data(), now);
    rules->Identified("SIM 1", now);
    rules->Parameters(changed.data(), now);
    ASSERT_EQ(Last().rules, bus::RulesState::Stale);
    rules->Reload(now); // the same file: SIGHUP was for the log files
    EXPECT_EQ(baselines.size(), 1u);

    // A baseline of the set in use is configured: the rules resume.
    testenv::WriteTestBaseline(
        testenv::SteadyBaseline(Steady, changed.data(), {spc::SubgroupSize::Time, 1000}, "SIM 1"),
        path);
    rules->Reload(now);
    EXPECT_EQ(Told("baseline").size(), 1u);
    EXPECT_EQ(baselines.size(), 2u);
    EXPECT_EQ(Told("rules-resumed").size(), 1u);
    EXPECT_EQ(Last().rules, bus::RulesState::Checking);

    testenv::WriteFile(path, "not a baseline\n");
    rules->Reload(now);
    ASSERT_EQ(Told("baseline-refused").size(), 1u);
    EXPECT_NE(Told("baseline-refused")[0].find("the rules keep the baseline read before"),
              std::string::npos);
    Feed(2, Shifted(30));
    EXPECT_EQ(Told("alarm").size(), 1u);
}

TEST_F(Rules, WithoutABaselineTheStatusIsNone) {
    LiveRules none(RulesSettings{}, Output());
    none.Start(image.data(), now);
    none.Parameters(image.data(), now);
    for (int i = 0; i < 50; ++i)
        none.Reading(Shifted(100), now += 100ms);
    ASSERT_EQ(statuses.size(), 1u);
    EXPECT_EQ(statuses[0].rules, bus::RulesState::None);
    EXPECT_EQ(baselines, (std::vector<std::pair<std::string, std::string>>{{"", ""}}));
    EXPECT_TRUE(events.empty());
}

// Subgroups of an hour begin on the local clock's hours, as the trends
// window cuts a recording, also where the zone is half an hour off UTC.
TEST(LiveSubgroupsTest, SpansFollowTheLocalClock) {
    const WallTime half =
        std::chrono::system_clock::from_time_t(1'800'000'000 / 3600 * 3600 + 1800);
    std::optional<bus::StatsSummary> before, closed;
    {
        testenv::ScopedEnv zone("TZ", std::string("Asia/Kolkata"));
        tzset();
        LiveSubgroups hours({spc::SubgroupSize::Time, 3600 * 1000});
        before = hours.Add(Steady, half - 2s);
        closed = hours.Add(Steady, half);
    }
    tzset();
    EXPECT_FALSE(before);
    ASSERT_TRUE(closed);
    EXPECT_EQ(closed->count, 1);
    EXPECT_EQ(closed->to, half);
}

} // namespace

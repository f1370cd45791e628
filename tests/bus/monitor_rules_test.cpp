// varnik-monitor's live rules on a virtual sensor and a private mosquitto,
// with a baseline of one-second subgroups: a shift in X is an alarm on the
// bus, in the event log and on standard error, one per rule while it lasts,
// and clears by itself; colours the baseline did not see alarm on C-No;
// another parameter set makes the baseline stale until it is back.
#include "sim/pty_server.h"
#include "tests/bus/bus_fixture.h"
#include "tests/support/baseline_fixture.h"
#include "tests/support/monitor_process.h"
#include "tests/support/test_env.h"

#include <QThread>
#include <atomic>
#include <gtest/gtest.h>

using namespace testenv;
using namespace varnik;

namespace {

constexpr sim::Measurement Steady{600, 880, 920, 1023, 1501, 800, 0};
constexpr int RowCTO = link::TableWord + 2 * link::TableColumns + 2;

QJsonObject Last(const std::vector<Received> &messages, const std::string &topicEnd) {
    for (auto m = messages.rbegin(); m != messages.rend(); ++m)
        if (m->topic.ends_with(topicEnd)) return m->Json();
    return {};
}

// Whether the last alarms message holds an alarm of that channel and rule.
bool Active(const std::vector<Received> &messages, const QString &channel, const QString &rule) {
    for (const auto &alarm : Last(messages, "/alarms")["active"].toArray())
        if (alarm.toObject()["channel"] == channel && alarm.toObject()["rule"] == rule) return true;
    return false;
}

class MonitorRules : public ::testing::Test {
  protected:
    // The sensor replays `rows`, shifted in X by 30 counts while `shift`.
    void StartSensor(std::vector<sim::Measurement> rows = {Steady}) {
        sim::Sensor s(7);
        s.ident = "SIM 1";
        s.Replay(std::move(rows));
        s.SetDrift({{{sim::Channel::X, 30, 1, -1}}, {}}, [this] { return shift ? 2.0 : 0.0; });
        sim::PtyServer::Options options;
        options.lineRate = true;
        options.linkPath = monitor.dir.filePath("line1").toStdString();
        sensor = std::make_unique<sim::PtyServer>(std::move(s), options);
    }
    std::string Baseline(const uint16_t *image) {
        const link::RowValues steady{Steady.red, Steady.green,     Steady.blue,  Steady.x,
                                     Steady.y,   Steady.intensity, Steady.colour};
        return WriteTestBaseline(
            SteadyBaseline(steady, image, {spc::SubgroupSize::Time, 1000}, "SIM 1"),
            monitor.dir.filePath("line1.baseline").toStdString());
    }
    void StartMonitor(const QStringList &more = {}) {
        const std::string file = Baseline(sim::Sensor::FactoryImage().data());
        monitor.Start(QStringList{"--port", "line1=" + monitor.dir.filePath("line1"), "--mqtt",
                                  QString::fromStdString(bus::BrokerText(broker.Access().url)),
                                  "--mqtt-prefix", "varnik/v1/test", "--baseline",
                                  QString::fromStdString("line1=" + file), "--clear-after", "2"} +
                      more);
    }
    // The alarms message's word, waited for.
    bool RulesSay(Collector &all, const QString &word, double seconds = 20) {
        return all.WaitFor([&](auto &m) { return Last(m, "/alarms")["rules"] == word; }, seconds);
    }
    // The details of the events on the bus of that word.
    static std::vector<std::string> Events(const std::vector<Received> &messages,
                                           const QString &word) {
        std::vector<std::string> details;
        for (const Received &m : messages)
            if (m.topic.ends_with("/events") && m.Json()["event"] == word)
                details.push_back(m.Json()["detail"].toString().toStdString());
        return details;
    }

    std::atomic<bool> shift{false};
    MonitorProcess monitor;
    std::unique_ptr<sim::PtyServer> sensor;
    Broker broker;
};

TEST_F(MonitorRules, AShiftIsOneAlarmOnTheBusThatClearsByItself) {
    StartSensor();
    ASSERT_TRUE(broker.Start());
    Collector all(broker.Access(), "varnik/v1/test/line1/#");
    ASSERT_TRUE(all.WaitFor([&](auto &) { return all.Subscribed(); }));
    StartMonitor();
    ASSERT_TRUE(RulesSay(all, "checking")) << monitor.Stderr();
    const QJsonObject baseline = Last(all.On("/baseline"), "/baseline");
    EXPECT_EQ(baseline["file"], "line1.baseline");
    EXPECT_EQ(baseline["text"].toString().toStdString(),
              ReadFile(monitor.dir.filePath("line1.baseline").toStdString()));
    QThread::msleep(2500); // subgroups in control
    EXPECT_TRUE(Last(all.On("/alarms"), "/alarms")["active"].toArray().isEmpty());

    shift = true;
    ASSERT_TRUE(all.WaitFor([](auto &m) { return Active(m, "X", "beyond 3 sigma"); }, 10))
        << monitor.Stderr();
    QThread::msleep(3000); // the shift goes on: more subgroups fire
    shift = false;
    ASSERT_TRUE(all.WaitFor([](auto &m) { return !Active(m, "X", "beyond 3 sigma"); }, 10));
    const auto raised = Events(all.On("/events"), "alarm");
    EXPECT_EQ(
        std::count_if(raised.begin(), raised.end(),
                      [](const std::string &d) { return d.starts_with("X beyond 3 sigma: "); }),
        1);
    ASSERT_TRUE(all.WaitFor([&](auto &m) { return !Events(m, "alarm-cleared").empty(); }, 5));
    EXPECT_TRUE(Events(all.On("/events"), "alarm-cleared")[0].find("then 2 subgroups in control") !=
                std::string::npos);
    EXPECT_NE(monitor.Stderr().find("line1: alarm: X beyond 3 sigma: subgroup mean "),
              std::string::npos)
        << monitor.Stderr();
    EXPECT_NE(monitor.Detail("line1", "alarm"), "");
}

// A quarter of each subgroup is colour 7 and a quarter none. At the line's
// rate a one-second subgroup holds about 8 readings, too few for the default
// limit (a share of one reading plus 3 standard errors) to see a quarter, so
// the limit is set: 10 %.
TEST_F(MonitorRules, ColoursTheBaselineDidNotSeeAlarmOnCNo) {
    sim::Measurement seven = Steady, none = Steady;
    seven.colour = 7;
    none.colour = 255;
    StartSensor({Steady, Steady, seven, none});
    ASSERT_TRUE(broker.Start());
    Collector all(broker.Access(), "varnik/v1/test/line1/alarms");
    ASSERT_TRUE(all.WaitFor([&](auto &) { return all.Subscribed(); }));
    StartMonitor({"--cno-limit", "10"});
    ASSERT_TRUE(all.WaitFor(
        [](auto &m) {
            return Active(m, "CNo", "share of colour 7") && Active(m, "CNo", "share of none");
        },
        20))
        << monitor.Stderr();
    for (const auto &alarm : Last(all.On("/alarms"), "/alarms")["active"].toArray())
        EXPECT_EQ(alarm.toObject()["channel"], "CNo") << "the channels are steady";
}

// Changed while the monitor watches (its set is read again when the sensor
// comes back), and restored.
TEST_F(MonitorRules, AnotherParameterSetMakesTheBaselineStaleUntilItIsBack) {
    StartSensor();
    ASSERT_TRUE(broker.Start());
    Collector all(broker.Access(), "varnik/v1/test/line1/#");
    ASSERT_TRUE(all.WaitFor([&](auto &) { return all.Subscribed(); }));
    StartMonitor();
    ASSERT_TRUE(RulesSay(all, "checking")) << monitor.Stderr();
    const auto replug = [&](int ctoStep) {
        sensor->SetPlugged(false);
        sensor->WithSensor([&](sim::Sensor &s) { s.ram[RowCTO] += ctoStep; });
        QThread::msleep(500);
        sensor->SetPlugged(true);
    };
    replug(30);
    ASSERT_TRUE(RulesSay(all, "stale", 30)) << monitor.Stderr();
    const QJsonObject stale = Last(all.On("/alarms"), "/alarms");
    EXPECT_EQ(stale["changed"].toArray(), QJsonArray{"row 2 CTO"});
    ASSERT_EQ(Events(all.On("/events"), "baseline-stale").size(), 1u);
    EXPECT_NE(Events(all.On("/events"), "baseline-stale")[0].find("27 row 2 CTO: "),
              std::string::npos);

    shift = true; // no alarm while the rules pause
    replug(-30);
    ASSERT_TRUE(RulesSay(all, "checking", 30)) << monitor.Stderr();
    ASSERT_TRUE(all.WaitFor([](auto &m) { return Active(m, "X", "beyond 3 sigma"); }, 10));
    std::vector<QString> words;
    for (const Received &m : all.On("/events"))
        if (m.Json()["event"] == "alarm" || m.Json()["event"] == "rules-resumed")
            words.push_back(m.Json()["event"].toString());
    ASSERT_FALSE(words.empty());
    EXPECT_EQ(words[0], "rules-resumed") << "nothing alarms while the rules pause";
}

} // namespace

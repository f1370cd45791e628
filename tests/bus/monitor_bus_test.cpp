// varnik-monitor publishing a virtual sensor on a private mosquitto: the
// state online with the identification, lost while the sensor is unplugged
// or none answers, the readings and parameters, the state offline by the
// last will when the monitor is killed (after a broker outage too), the
// record's rows a killed monitor did not publish sent after its restart,
// and settings refused before anything starts.
#include "sim/pty_server.h"
#include "tests/bus/bus_fixture.h"
#include "tests/support/monitor_process.h"

#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <set>

using namespace testenv;
using namespace varnik;

namespace {

// Whether a message on the topic ending so came, and the last one's JSON.
bool Came(const std::vector<Received> &messages, const std::string &topicEnd) {
    return std::any_of(messages.begin(), messages.end(),
                       [&](const Received &m) { return m.topic.ends_with(topicEnd); });
}
QJsonObject Last(const std::vector<Received> &messages, const std::string &topicEnd) {
    for (auto m = messages.rbegin(); m != messages.rend(); ++m)
        if (m->topic.ends_with(topicEnd)) return m->Json();
    return {};
}

class MonitorBus : public ::testing::Test {
  protected:
    void SetUp() override {
        sim::PtyServer::Options options;
        options.lineRate = true;
        options.linkPath = monitor.dir.filePath("line1").toStdString();
        sensor = std::make_unique<sim::PtyServer>(sim::Sensor(7), options);
    }
    QStringList Args(const bus::BusAccess &access, const QString &prefix = "varnik/v1/test") const {
        return {"--port",        "line1=" + monitor.dir.filePath("line1"),
                "--mqtt",        QString::fromStdString(bus::BrokerText(access.url)),
                "--mqtt-prefix", prefix};
    }

    MonitorProcess monitor;
    std::unique_ptr<sim::PtyServer> sensor;
    Broker broker;
};

// The last will armed after a broker outage still says offline, under a
// number above the states before it, and with no time of its own.
TEST_F(MonitorBus, PublishesTheSensorAndGoesOfflineWhenKilledAfterABrokerOutage) {
    ASSERT_TRUE(broker.Start());
    Collector all(broker.Access(), "varnik/v1/test/line1/#", "killed-subscriber");
    ASSERT_TRUE(all.WaitFor([&](auto &) { return all.Subscribed(); }));
    monitor.Start(Args(broker.Access()));
    ASSERT_TRUE(all.WaitFor([](auto &m) { return Came(m, "/readings"); }, 20)) << monitor.Stderr();
    ASSERT_TRUE(all.WaitFor([](auto &m) { return Came(m, "/parameters"); }, 10));
    const QJsonObject online = all.On("/state").back().Json();
    EXPECT_EQ(online["state"], "online");
    EXPECT_FALSE(online["ident"].toString().isEmpty());
    EXPECT_EQ(all.On("/parameters").back().Json()["words"].toArray().size(), 90);

    broker.Stop();
    QThread::msleep(2000);
    ASSERT_TRUE(broker.Restart());
    const size_t before = all.On("/state").size();
    auto states = [](const std::vector<Received> &m) {
        return static_cast<size_t>(std::count_if(
            m.begin(), m.end(), [](const Received &r) { return r.topic.ends_with("/state"); }));
    };
    // Online again on the new connection, and publishing.
    ASSERT_TRUE(all.WaitFor([&](auto &m) { return states(m) > before; }, 20));
    QThread::msleep(1500);
    const QJsonObject again = all.On("/state").back().Json();
    monitor.Signal(SIGKILL);
    ASSERT_TRUE(all.WaitFor([](auto &m) { return Last(m, "/state")["will"] == true; }, 30));
    const QJsonObject will = all.On("/state").back().Json();
    EXPECT_EQ(will["state"], "offline");
    EXPECT_FALSE(will.contains("since")) << "the will's time is not its connection's";
    EXPECT_GT(will["seq"].toInteger(), again["seq"].toInteger());
    EXPECT_EQ(will["epoch"], again["epoch"]);
    EXPECT_EQ(will["ident"], online["ident"]) << "the will names it";
    EXPECT_TRUE(NoHole(all.Seqs("/readings")));
}

TEST_F(MonitorBus, AnUnpluggedSensorIsLostAndOnlineWhenItIsBack) {
    ASSERT_TRUE(broker.Start());
    Collector all(broker.Access(), "varnik/v1/test/line1/state");
    ASSERT_TRUE(all.WaitFor([&](auto &) { return all.Subscribed(); }));
    monitor.Start(Args(broker.Access()));
    ASSERT_TRUE(all.WaitFor([](auto &m) { return Last(m, "/state")["state"] == "online"; }, 20))
        << monitor.Stderr();
    sensor->SetPlugged(false);
    // Within the reply wait (2 s) and a cycle, with room for a loaded machine.
    ASSERT_TRUE(all.WaitFor([](auto &m) { return Last(m, "/state")["state"] == "lost"; }, 6));
    const QJsonObject lost = all.On("/state").back().Json();
    EXPECT_FALSE(lost["detail"].toString().isEmpty());
    EXPECT_TRUE(lost["since"].isString());
    sensor->SetPlugged(true);
    ASSERT_TRUE(all.WaitFor([](auto &m) { return Last(m, "/state")["state"] == "online"; }, 20));
}

TEST_F(MonitorBus, AMonitorWithNoSensorAnsweringSaysLost) {
    ASSERT_TRUE(broker.Start());
    Collector all(broker.Access(), "varnik/v1/test/line9/state");
    ASSERT_TRUE(all.WaitFor([&](auto &) { return all.Subscribed(); }));
    QStringList args = Args(broker.Access());
    args[1] = "line9=" + monitor.dir.filePath("nothing-here");
    monitor.Start(args);
    ASSERT_TRUE(all.WaitFor([](auto &m) { return !m.empty(); }, 20)) << monitor.Stderr();
    QThread::msleep(500);
    const QJsonObject state = all.On("/state").front().Json();
    EXPECT_EQ(state["state"], "lost");
    EXPECT_TRUE(state["detail"].toString().startsWith("no sensor answers"))
        << state["detail"].toString().toStdString();
    EXPECT_EQ(all.On("/state").size(), 1u) << "never online";
}

// After SIGKILL the restarted monitor sends the record's rows the bus never
// had: every row of the daily file came on the bus.
TEST_F(MonitorBus, AKilledMonitorSendsWhatItsRecordHasAndTheBusNot) {
    ASSERT_TRUE(broker.Start());
    Collector readings(broker.Access(), "varnik/v1/test/line1/readings", "record-subscriber");
    ASSERT_TRUE(readings.WaitFor([&](auto &) { return readings.Subscribed(); }));
    for (int run = 0; run < 3; ++run) {
        monitor.Start(Args(broker.Access()));
        ASSERT_TRUE(WaitUntil([&] { return monitor.Rows("line1").size() > 20u * (run + 1); }, 20));
        QThread::msleep(700 + 200 * run); // a kill at some point of the batch
        monitor.Signal(SIGKILL);
        ASSERT_TRUE(monitor.process.waitForFinished(5000));
    }
    monitor.Start(Args(broker.Access()));
    QThread::msleep(2000);
    monitor.Stop(SIGTERM);
    std::set<link::LocalTime> onBus;
    for (const Received &m : readings.On("/readings"))
        for (const auto &row : m.Json()["readings"].toArray())
            if (auto when = bus::ParseUtcText(row.toArray()[0].toString().toStdString()))
                onBus.insert(link::ToLocalTime(*when));
    long long missing = 0;
    for (const link::RecRow &row : monitor.Rows("line1"))
        missing += !onBus.contains(row.time);
    EXPECT_EQ(missing, 0) << "of " << monitor.Rows("line1").size() << " rows";
    EXPECT_TRUE(NoHole(readings.Seqs("/readings")));
}

// A restarted monitor compares its first read with the set it kept and
// names the word that changed meanwhile, in its event and on the bus.
TEST_F(MonitorBus, ARestartedMonitorNamesTheWordsChangedSinceTheSetItKept) {
    ASSERT_TRUE(broker.Start());
    Collector parameters(broker.Access(), "varnik/v1/test/line1/parameters");
    ASSERT_TRUE(parameters.WaitFor([&](auto &) { return parameters.Subscribed(); }));
    monitor.Start(Args(broker.Access()));
    ASSERT_TRUE(parameters.WaitFor([](auto &m) { return !m.empty(); }, 20)) << monitor.Stderr();
    ASSERT_EQ(monitor.Stop(SIGTERM), 0);
    sensor->WithSensor([](sim::Sensor &s) { s.ram[27] += 5; });
    monitor.Start(Args(broker.Access()));
    ASSERT_TRUE(parameters.WaitFor([](auto &m) { return m.size() == 2; }, 20)) << monitor.Stderr();
    monitor.Stop(SIGTERM);
    EXPECT_EQ(parameters.On("").back().Json()["changed"].toArray(), QJsonArray({27}));
    std::string detail;
    for (const auto &event : monitor.Events("line1"))
        if (event.event == "parameters") detail = event.detail;
    EXPECT_TRUE(detail.starts_with("1 word changed: 27 ")) << detail;
}

TEST_F(MonitorBus, APrefixOfTheBrokersOwnIsRefused) {
    ASSERT_TRUE(broker.Start());
    monitor.Start(Args(broker.Access(), "$SYS/varnik"));
    ASSERT_TRUE(monitor.process.waitForFinished(10000));
    EXPECT_EQ(monitor.process.exitCode(), 64);
    EXPECT_NE(monitor.Stderr().find("begins with $"), std::string::npos) << monitor.Stderr();
}

TEST_F(MonitorBus, APasswordFileOthersMayReadIsRefused) {
    Broker::Options users;
    users.users = {{"line1", "secret"}};
    ASSERT_TRUE(broker.Start(users));
    const std::string file = broker.PasswordFile("secret", 0644);
    QStringList args = Args(broker.Access());
    args << "--mqtt-user"
         << "line1"
         << "--mqtt-password-file" << QString::fromStdString(file);
    monitor.Start(args);
    ASSERT_TRUE(monitor.process.waitForFinished(10000));
    EXPECT_EQ(monitor.process.exitCode(), 64);
    EXPECT_NE(monitor.Stderr().find("has mode 0644: others may read it; refused (chmod 600 "),
              std::string::npos)
        << monitor.Stderr();
    EXPECT_EQ(monitor.Stderr().find("secret"), std::string::npos);
}

} // namespace

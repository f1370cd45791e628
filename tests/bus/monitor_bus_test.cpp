// varnik-monitor publishing a virtual sensor on a private mosquitto: the
// state online with the identification, the readings and parameters, the
// state offline by the last will when the monitor is killed, and a password
// file that others may read refused before anything starts.
#include "sim/pty_server.h"
#include "tests/bus/bus_fixture.h"
#include "tests/support/monitor_process.h"

#include <csignal>
#include <gtest/gtest.h>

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
    QStringList Args(const bus::BusAccess &access) const {
        return {"--port",        "line1=" + monitor.dir.filePath("line1"),
                "--mqtt",        QString::fromStdString(bus::BrokerText(access.url)),
                "--mqtt-prefix", "varnik/v1/test"};
    }

    MonitorProcess monitor;
    std::unique_ptr<sim::PtyServer> sensor;
    Broker broker;
};

TEST_F(MonitorBus, PublishesTheSensorAndGoesOfflineWhenKilled) {
    ASSERT_TRUE(broker.Start());
    Collector all(broker.Access(), "varnik/v1/test/line1/#");
    ASSERT_TRUE(all.WaitFor([&](auto &) { return all.client.Connected(); }));
    monitor.Start(Args(broker.Access()));
    ASSERT_TRUE(all.WaitFor([](auto &m) { return Came(m, "/readings"); }, 20)) << monitor.Stderr();
    ASSERT_TRUE(all.WaitFor([](auto &m) { return Came(m, "/parameters"); }, 10));
    const QJsonObject online = all.On("/state").back().Json();
    EXPECT_EQ(online["state"], "online");
    EXPECT_FALSE(online["ident"].toString().isEmpty());
    EXPECT_EQ(all.On("/parameters").back().Json()["words"].toArray().size(), 90);

    monitor.Signal(SIGKILL);
    ASSERT_TRUE(all.WaitFor([](auto &m) { return Last(m, "/state")["state"] == "offline"; }, 10));
    EXPECT_EQ(all.On("/state").back().Json()["ident"], online["ident"]) << "the will names it";
    EXPECT_TRUE(NoHole(all.Seqs("/readings")));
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

// varnik-monitor and sensors on the network: how --port and `device =` take
// rfc2217:// and tcp:// addresses, and a sensor behind ser2net watched while
// its server stops and comes back.
#include "monitor/settings.h"
#include "sim/pty_server.h"
#include "tests/support/monitor_process.h"
#include "tests/support/ser2net.h"
#include "tests/support/test_env.h"

#include <csignal>
#include <gtest/gtest.h>
#include <thread>

using namespace varnik;
using testenv::WaitUntil;

namespace {

TEST(MonitorNetworkSettings, NetworkAddressesAreTakenAsTheyAreAndNamedByHostAndPort) {
    const struct {
        std::string text, name, device, error; // error: the start of the message
    } cases[] = {
        {"rfc2217://plc7:4001", "plc7_4001", "rfc2217://plc7:4001", ""},
        {"line3=tcp://[fd00::7]:2000", "line3", "tcp://[fd00::7]:2000", ""},
        {"tcp://plc7", "", "", "--port tcp://plc7: \"tcp://plc7\" is no network port: write"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        monitor::SensorConfig sensor;
        std::string error;
        EXPECT_EQ(monitor::ParsePortOption(c.text, &sensor, &error), c.error.empty());
        // An expected error is compared as a prefix, so the advice that ends the message may
        // change freely. For the good cases the prefix is empty and this holds whatever error
        // contains; the return value above is what decides them.
        EXPECT_EQ(error.substr(0, c.error.size()), c.error);
        if (!c.error.empty()) continue;
        EXPECT_EQ(sensor.name, c.name);
        EXPECT_EQ(sensor.device, c.device);
    }

    QTemporaryDir dir;
    const std::string good = dir.filePath("press.conf").toStdString();
    const std::string bad = dir.filePath("bad.conf").toStdString();
    testenv::WriteFile(good, "device = rfc2217://10.1.2.3:4001\n");
    testenv::WriteFile(bad, "device = rfc2217://10.1.2.3\n");
    monitor::SensorConfig sensor;
    std::string error;
    ASSERT_TRUE(monitor::ReadSensorConfig(good, &sensor, &error)) << error;
    EXPECT_EQ(sensor.device, "rfc2217://10.1.2.3:4001");
    EXPECT_FALSE(monitor::ReadSensorConfig(bad, &sensor, &error));
    // Searched for inside the message, because the path of the temporary folder stands before
    // bad.conf.
    EXPECT_NE(error.find("bad.conf:1: \"rfc2217://10.1.2.3\" is no network port"),
              std::string::npos)
        << error;
}

// The chain is virtual sensor, pseudo-terminal, ser2net, monitor. The sensor runs throughout and
// just the server stops, so the loss the monitor sees is one of the connection. The monitor is
// declared first because its folder holds the sensor's link: locals go in reverse order, so the
// folder outlives sensor and server.
TEST(MonitorNetwork, ASensorBehindSer2netRidesOutItsServerStopping) {
    testenv::MonitorProcess monitor;
    const std::string link = monitor.dir.filePath("line").toStdString();
    sim::PtyServer::Options options;
    options.linkPath = link;
    options.lineRate = true;
    const sim::PtyServer sensor(sim::Sensor(1), options);
    testenv::Ser2net server;
    ASSERT_TRUE(server.Start(link));
    // The file has no name line, so the sensor is called press after it, and its rows and events
    // are looked up under that name.
    const std::string config = monitor.dir.filePath("press.conf").toStdString();
    testenv::WriteFile(config, "device = " + server.Url() + "\n");
    monitor.Start({"--config", QString::fromStdString(config)});
    const auto count = [&](const std::string &event) {
        const std::vector<std::string> words = monitor.EventWords("press");
        return std::count(words.begin(), words.end(), event);
    };
    ASSERT_TRUE(WaitUntil([&] { return monitor.Rows("press").size() >= 5; }, 15))
        << monitor.Stderr();

    server.Stop();
    // The loss has to be in the log before the server returns; a restart ahead of it could leave
    // nothing to reconnect from.
    ASSERT_TRUE(WaitUntil([&] { return count("lost") == 1; }, 5)) << monitor.Stderr();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ASSERT_TRUE(server.Restart());
    // The first parameters event is the read at start, the second the read after reconnecting.
    // Rows are counted from there, so the five awaited next are new ones.
    ASSERT_TRUE(WaitUntil([&] { return count("parameters") == 2; }, 15)) << monitor.Stderr();
    const size_t rows = monitor.Rows("press").size();
    ASSERT_TRUE(WaitUntil([&] { return monitor.Rows("press").size() >= rows + 5; }, 5));
    EXPECT_EQ(monitor.Stop(SIGTERM), monitor::ExitDone) << monitor.Stderr();

    // The whole list is compared, so a second loss or an ident-changed event would fail the test
    // as well.
    EXPECT_EQ(monitor.EventWords("press"),
              (std::vector<std::string>{"started", "parameters", "lost", "reconnected",
                                        "parameters", "stopped"}));
    EXPECT_EQ(monitor.Detail("press", "started"),
              server.Url() + ", VIRTUAL RGB COLOUR SENSOR  SIM 1.0");
}

} // namespace

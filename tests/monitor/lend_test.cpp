// Lending a sensor to the window: who may borrow, and a running monitor
// letting go of the port and taking it back.
#include "lending/client.h"
#include "lending/protocol.h"
#include "link/connection.h"
#include "monitor/lend_server.h"
#include "sim/pty_server.h"
#include "tests/support/monitor_process.h"
#include "tests/support/test_env.h"

#include <csignal>
#include <gtest/gtest.h>

using namespace varnik;
using testenv::WaitUntil;

namespace {

TEST(Lending, OnlyTheMonitorsUserRootAndTheLendGroupMayBorrow) {
    const uid_t self = 110;
    const struct {
        monitor::Peer peer;
        std::optional<gid_t> group;
        bool may;
    } cases[] = {
        {{0, 110, 0, {}}, std::nullopt, true},    {{0, 0, 0, {}}, std::nullopt, true},
        {{0, 1000, 20, {}}, std::nullopt, false}, {{0, 1000, 20, {}}, 20, true},
        {{0, 1000, 1000, {24, 20}}, 20, true},    {{0, 1000, 1000, {24}}, 20, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.peer.uid);
        EXPECT_EQ(monitor::MayBorrow(c.peer, self, c.group), c.may);
    }
}

TEST(Lending, TheMonitorLetsGoOfThePortAndTakesItBack) {
    testenv::MonitorProcess monitor;
    testenv::ScopedEnv runtime("XDG_RUNTIME_DIR", monitor.runtimeDir);
    sim::PtyServer::Options options;
    options.lineRate = true;
    options.linkPath = monitor.dir.filePath("com").toStdString();
    sim::PtyServer sensor(sim::Sensor(1), options);
    monitor.Start({"--port", QString::fromStdString("line1=" + options.linkPath)});
    ASSERT_TRUE(WaitUntil([&] { return monitor.Rows("line1").size() >= 2; }, 10))
        << monitor.Stderr();
    link::Connection window;
    EXPECT_FALSE(window.OpenSensorPort(1, options.linkPath));
    EXPECT_EQ(window.ret, rte::ErrCannotOpen) << "held";

    EXPECT_FALSE(lending::FindHolder("/dev/ttyUSB7"));
    const std::optional<lending::Holder> holder = lending::FindHolder(options.linkPath);
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->sensor, "line1");
    lending::Loan loan, second;
    std::string why;
    EXPECT_FALSE(lending::Borrow({holder->socket, "line9"}, "x", &second, &why));
    EXPECT_EQ(why, "no sensor line9");
    ASSERT_TRUE(lending::Borrow(*holder, options.linkPath, &loan, &why)) << why;
    EXPECT_EQ(monitor.EventWords("line1").back(), "lent");
    EXPECT_FALSE(lending::Borrow(*holder, options.linkPath, &second, &why));
    EXPECT_EQ(why, "line1 is lent already");
    ASSERT_TRUE(window.OpenSensorPort(1, options.linkPath)) << "the port is free";
    window.ClosePort();

    const size_t rows = monitor.Rows("line1").size();
    loan.Return();
    ASSERT_TRUE(WaitUntil([&] { return monitor.Rows("line1").size() > rows + 2; }, 10))
        << "taken back, and polled again";
    EXPECT_EQ(monitor.Stop(SIGTERM), 0);
    const std::vector<std::string> words = monitor.EventWords("line1");
    const std::vector<std::string> expected = {"started",  "parameters", "lent",
                                               "returned", "parameters", "stopped"};
    EXPECT_EQ(words, expected);
    EXPECT_EQ(monitor.Detail("line1", "lent"), "lent to the window");
    EXPECT_NE(monitor.Detail("line1", "returned").find(", VIRTUAL RGB COLOUR SENSOR  SIM 1.0"),
              std::string::npos);
    EXPECT_TRUE(lending::MonitorSockets().empty()) << "its socket went with it";
}

} // namespace

// PORT on a port that varnik-monitor holds: the window says who holds it,
// offers to borrow the sensor, connects once the monitor let go, and the
// monitor takes the sensor back when the window chooses another port.
#include "panel/connection.h"
#include "panel/globals.h"
#include "panel/help_texts.h"
#include "panel/ids.h"
#include "rte/panel.h"
#include "tests/support/monitor_process.h"
#include "tests/support/sim_fixture.h"

#include <csignal>

using namespace varnik;
using testenv::WaitUntil;
namespace id = panel::id;

namespace {

// The simulated sensor sits on linkPath, which is the panel's port 1, and a separate monitor
// process is already reading it as line1 when a test body starts.
class BorrowTest : public testenv::WithSim<> {
  protected:
    void SetUp() override {
        WithSim::SetUp();
        runtime.emplace("XDG_RUNTIME_DIR", monitor.runtimeDir);
        sim::PtyServer::Options options;
        options.linkPath = linkPath;
        options.lineRate = true;
        StartSim(options);
        monitor.Start({"--port", QString::fromStdString("line1=" + linkPath)});
        // Two rows show that the monitor has opened the port and is reading, so a test cannot
        // choose the port before it is held.
        ASSERT_TRUE(WaitUntil([&] { return monitor.Rows("line1").size() >= 2; }, 10))
            << monitor.Stderr();
    }
    void TearDown() override {
        // The monitor stops first, while its environment and the simulated line still exist.
        monitor.Stop(SIGTERM);
        runtime.reset();
        WithSim::TearDown();
    }
    static void ChoosePort(int port) {
        rte::SetCtrlVal(panel::panel, id::EditConnect, port);
        Commit(id::EditConnect);
    }

    testenv::MonitorProcess monitor;
    std::optional<testenv::ScopedEnv> runtime;
};

TEST_F(BorrowTest, TheWindowBorrowsTheSensorAndTheMonitorTakesItBack) {
    // The answer is queued beforehand because the question is asked and answered inside
    // ChoosePort.
    popups.questionAnswers.push_back(true);
    ChoosePort(1);
    ASSERT_EQ(popups.questions.size(), 1u);
    const std::string question = popups.questions[0].text;
    // Searching backwards from position 0 can match only at the start, so a result of 0 means the
    // text begins with this sentence.
    EXPECT_EQ(
        question.rfind("COM1 (" + linkPath + ") is in use by varnik-monitor, sensor line1.", 0), 0u)
        << question;
    EXPECT_NE(question.find(panel::InfoBorrowSensor), std::string::npos);
    EXPECT_EQ(popups.questions[0].accept, "Borrow");
    EXPECT_EQ(Status(), "VIRTUAL RGB COLOUR SENSOR  SIM 1.0") << "connected once it was lent";
    EXPECT_EQ(monitor.EventWords("line1").back(), "lent");

    ChoosePort(1); // the same port again: the sensor stays borrowed
    EXPECT_EQ(popups.questions.size(), 1u);
    EXPECT_EQ(Status(), "VIRTUAL RGB COLOUR SENSOR  SIM 1.0");

    ChoosePort(2);
    // The earlier "parameters" event cannot end this wait, as the last event is "lent" until the
    // monitor, running in its own process, has the port back.
    ASSERT_TRUE(WaitUntil([&] { return monitor.EventWords("line1").back() == "parameters"; }, 10))
        << "taken back and read";
    EXPECT_EQ(
        monitor.EventWords("line1"),
        (std::vector<std::string>{"started", "parameters", "lent", "returned", "parameters"}));
}

TEST_F(BorrowTest, DecliningLeavesTheSensorWithTheMonitor) {
    popups.questionAnswers.push_back(false);
    ChoosePort(1);
    EXPECT_EQ(popups.questions.size(), 1u);
    EXPECT_LT(panel::conn.ret, 0) << "the port stays closed";
    // Counted after the refusal: with 10 rows here, the wait needs 13, so the monitor must still
    // be reading.
    const size_t rows = monitor.Rows("line1").size();
    ASSERT_TRUE(WaitUntil([&] { return monitor.Rows("line1").size() > rows + 2; }, 5));
    EXPECT_EQ(monitor.EventWords("line1"), (std::vector<std::string>{"started", "parameters"}));
}

} // namespace

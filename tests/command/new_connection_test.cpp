// A new connection is a seam: another port, or a lost sensor found again,
// starts CHECK's counts afresh and breaks the live history, which then names
// the sensor; a port change ends REC and says so.
#include "check/live_counts.h"
#include "check/window.h"
#include "link/events.h"
#include "panel/connection.h"
#include "panel/globals.h"
#include "panel/ids.h"
#include "rte/panel.h"
#include "tests/support/sim_fixture.h"
#include "trends/events.h"
#include "trends/ids.h"
#include "trends/live_history.h"
#include "trends/window.h"

#include <QTest>
#include <QTimer>

using namespace varnik;
using namespace varnik::link;
using varnik::panel::conn;
namespace id = panel::id;

namespace {

// Keeping the live history and opening CHECK come before the port is opened, so both are already
// there when the first connection is made. Tests then change the port or lose the sensor and look
// at the counts, the history and REC.
class NewConnectionTest : public testenv::WithSim<> {
  protected:
    void SetUp() override {
        WithSim::SetUp();
        trends::KeepLiveHistory();
        check::OpenCheck();
        conn.InitRS232(1);
        conn.transbeg = 0; // no pacing
    }
    // The two windows are reset while the panel and the simulator still exist; the base class
    // takes its own part down last.
    void TearDown() override {
        trends::ResetTrendsWindowState();
        check::ResetCheckWindowState();
        WithSim::TearDown();
    }
    static void Click(int control) {
        QTest::mouseClick(rte::CtrlWidget(panel::panel, control), Qt::LeftButton);
    }
    // The file name is queued before the click, because the click asks for the file and takes its
    // answer from that queue. A failed ASSERT leaves this helper but not the test that called it.
    void RecordTo(const char *name) {
        popups.fileAnswers.push_back(dir.filePath(name).toStdString());
        Click(id::ButtonRecord);
        ASSERT_GE(conn.rec_fd, 0);
    }
    static std::string TrendsSource() {
        trends::OpenTrends();
        std::string text;
        rte::GetCtrlVal(trends::trends_panel, trends::id::TrendsSource, &text);
        return text;
    }
    static const check::LiveCounts &Counts() { return check::SensorCounts(); }
    // Whether the time axis of TRENDS marks this event.
    static bool Marked(trends::EventKind kind, const std::string &text) {
        const auto &events = trends::LiveEvents();
        return std::any_of(events.begin(), events.end(), [&](const trends::TrendEvent &e) {
            return e.kind == kind && e.text == text;
        });
    }
};

TEST_F(NewConnectionTest, APortChangeStartsAfresh) {
    RecordTo("first.csv");
    Stream(5);
    ASSERT_EQ(Counts().RecentTotal(), 5);
    // End() is the number the next row will get, so this is the row of the first reading after the
    // port change.
    const int64_t seam = trends::LiveHistory().Data()->End();
    EXPECT_EQ(TrendsSource().find("new connection"), std::string::npos) << "no seam yet";

    sim->WithSensor([](sim::Sensor &s) { s.ident = "SECOND SENSOR"; });
    // This is the port number SetUp already opened: committing the control makes a new connection
    // even when the number stays the same.
    rte::SetCtrlVal(panel::panel, id::EditConnect, 1);
    Commit(id::EditConnect);
    EXPECT_EQ(Counts().RecentTotal(), 0);
    EXPECT_EQ(Counts().SinceGoTotal(), 0);
    EXPECT_EQ(conn.rec_fd, -1);
    EXPECT_NE(testenv::ReadFile(dir.filePath("first.csv").toStdString()).find('\n'),
              std::string::npos);
    std::string line;
    rte::GetCtrlVal(panel::panel, id::DispTransfer, &line);
    EXPECT_NE(line.find("REC stopped: port changed"), std::string::npos) << line;
    EXPECT_EQ(testenv::CtrlValue(id::ButtonRecord), 0);

    Stream(3);
    EXPECT_EQ(Counts().RecentTotal(), 3) << "only this sensor's";
    EXPECT_TRUE(trends::LiveHistory().Data()->StartsRun(seam)) << "no line across the seam";
    // The break belongs to one row. The second reading of the new connection continues the run
    // that the first one began.
    EXPECT_FALSE(trends::LiveHistory().Data()->StartsRun(seam + 1));
    EXPECT_NE(TrendsSource().find("; since the new connection at "), std::string::npos);
    EXPECT_NE(TrendsSource().find(": SECOND SENSOR"), std::string::npos) << TrendsSource();
    EXPECT_TRUE(Marked(trends::EventKind::Connection, "port " + linkPath));
}

// The same sensor found again: the counts and the history start afresh as
// after a port change, but REC goes on in the same file.
TEST_F(NewConnectionTest, AReconnectStartsAfreshAndRecGoesOn) {
    sim::PtyServer::Options lineRate;
    lineRate.lineRate = true; // a cycle takes about 0.1 s
    StartSim(lineRate);
    // SetUp connected to the simulator that StartSim has just replaced, so the port is opened
    // again. The seam this makes lies before the row noted in `before` and is not counted below.
    conn.InitRS232(1);
    conn.reconnect = true;
    RecordTo("kept.csv");
    Stream(4);
    const int64_t before = trends::LiveHistory().Data()->End();
    bool replugged = false;
    // Both steps are set up before Stream, which does not return until its measurements are done;
    // the second waits for the loss that the first causes.
    Once([this] { return Measurements() >= 6; }, [this] { sim->SetPlugged(false); });
    Once([] { return conn.SensorLost(); },
         [&] {
             sim->SetPlugged(true);
             replugged = true;
         });
    Stream(10);
    ASSERT_TRUE(replugged);
    EXPECT_GE(conn.rec_fd, 0) << "REC goes on";
    EXPECT_GT(Counts().RecentTotal(), 0);
    // The six measurements requested before the unplugging must not be in the new count: with 12
    // requested in all, at most 6 may be counted.
    EXPECT_LE(Counts().RecentTotal(), Measurements() - 6) << "counted afresh at the reconnect";
    const rte::TrendData &data = *trends::LiveHistory().Data();
    int runs = 0;
    // Looks at the rows added since `before`: the reconnect must begin one new run among them, and
    // the readings after it must join that run.
    for (int64_t row = before; row < data.End(); ++row)
        runs += data.StartsRun(row);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(popups.messages.empty());
    EXPECT_TRUE(Marked(trends::EventKind::Trouble, "sensor lost"));
    EXPECT_TRUE(Marked(trends::EventKind::Reconnect, "reconnected"));
}

} // namespace

// KEEP GOING: GO and REC ride out a sensor that is unplugged and plugged in
// again; another sensor on the port, STOP and a port change end the attempts.
#include "app/startup.h"
#include "link/events.h"
#include "link/image.h"
#include "link/rec_reader.h"
#include "panel/connection.h"
#include "panel/globals.h"
#include "panel/help_texts.h"
#include "panel/ids.h"
#include "rte/panel.h"
#include "rte/settings.h"
#include "rte/utility.h"
#include "tests/support/sim_fixture.h"

#include <QTest>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <functional>
#include <regex>

using namespace varnik;
using namespace varnik::link;
using varnik::panel::conn;
using namespace varnik::rte;
namespace id = panel::id;

namespace {

const std::string SimIdent = "VIRTUAL RGB COLOUR SENSOR  SIM 1.0";

// The line beside the status at each note of a lost sensor, and whether the
// live displays were greyed then.
struct LossLine {
    LinkEvent event;
    std::string line;
    bool greyed;
};
std::vector<LossLine> lossLines;

void KeepLossLines(const LinkNote &note) {
    if (note.event != LinkEvent::Reconnecting && note.event != LinkEvent::Reconnected &&
        note.event != LinkEvent::ReconnectEnded && note.event != LinkEvent::OtherSensor)
        return;
    int greyed = 0;
    GetCtrlAttribute(panel::panel, id::DispX, AttrGreyed, &greyed);
    lossLines.push_back({note.event, testenv::TransferNoteText(), greyed != 0});
}

int Count(LinkEvent event) {
    return static_cast<int>(std::count_if(lossLines.begin(), lossLines.end(),
                                          [&](const LossLine &l) { return l.event == event; }));
}

class ReconnectTest : public testenv::WithSim<> {
  protected:
    void SetUp() override {
        WithSim::SetUp();
        lossLines.clear();
        conn.ObserveLink(KeepLossLines);
    }
    static void Click(int control) {
        QTest::mouseClick(CtrlWidget(panel::panel, control), Qt::LeftButton);
    }
    // GO, until `done` holds.
    void GoUntil(std::function<bool()> done) {
        Once(std::move(done), [] { Commit(id::ButtonStop); });
        Commit(id::ButtonGo);
    }
    // Unplugs the in-process sensor once `measurements` more were requested.
    void UnplugAfter(int measurements) {
        const int until = Measurements() + measurements;
        Once([=, this] { return Measurements() >= until; }, [this] { sim->SetPlugged(false); });
    }
};

TEST_F(ReconnectTest, KeepGoingIsOffAtFirstAndRememberedAcrossStarts) {
    EXPECT_EQ(testenv::CtrlValue(id::KeepGoing), 0);
    EXPECT_FALSE(conn.reconnect);
    Click(id::KeepGoing);
    EXPECT_TRUE(conn.reconnect);
    conn.reconnect = false;
    app::InitVars(); // as at the next start
    EXPECT_EQ(testenv::CtrlValue(id::KeepGoing), 1);
    EXPECT_TRUE(conn.reconnect);
}

// An independent sensor unplugged twice for 3 s while GO and REC run.
TEST_F(ReconnectTest, GoAndRecRideOutTwoLosses) {
    StartSimProgram({"--unplug-after", "1", "--replug-after", "3", "--unplug-after", "1",
                     "--replug-after", "3"});
    conn.InitRS232(1);
    Click(id::KeepGoing);
    const std::string file = dir.filePath("losses.csv").toStdString();
    popups.fileAnswers.push_back(file);
    Click(id::ButtonRecord);
    double second = 0; // when the sensor came back the second time
    GoUntil([&] {
        if (second == 0 && Count(LinkEvent::Reconnected) == 2) second = Timer();
        return second > 0 && Timer() - second > 1.0;
    });
    Click(id::ButtonRecord);

    EXPECT_TRUE(popups.messages.empty()) << popups.messages.front().text;
    ASSERT_EQ(Count(LinkEvent::Reconnected), 2);
    const std::regex lost("sensor lost [0-2][0-9]:[0-5][0-9]:[0-5][0-9]: reconnecting \\(\\d+\\)");
    const std::regex back("reconnected [0-2][0-9]:[0-5][0-9]:[0-5][0-9] after (\\d+\\.\\d) s");
    for (const LossLine &l : lossLines) {
        SCOPED_TRACE(l.line);
        if (l.event == LinkEvent::Reconnecting) {
            EXPECT_TRUE(std::regex_match(l.line, lost));
            EXPECT_TRUE(l.greyed) << "the live values are not current";
        }
        std::smatch after;
        if (l.event == LinkEvent::Reconnected && std::regex_match(l.line, after, back)) {
            // The sensor was away 3 s: counted from its last answer, not from
            // the end of the reply wait that noticed it.
            EXPECT_GE(std::stod(after[1]), 2.9);
        } else if (l.event == LinkEvent::Reconnected) {
            ADD_FAILURE() << "not a reconnect line";
        }
    }
    EXPECT_EQ(lossLines.front().line.substr(lossLines.front().line.size() - 16),
              "reconnecting (1)");

    // Rows before, between and after the losses; none while the sensor was
    // away; each one a reading a sensor can give.
    std::vector<RecRow> rows;
    const RecReport report = ReadRecFile(file, [&](const RecRow &r) { rows.push_back(r); });
    ASSERT_TRUE(report.refused.empty()) << report.refused;
    EXPECT_EQ(report.skipped, 0);
    std::vector<size_t> runs = {0};
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_TRUE(DataPlausible(rows[i].values.data())) << "row " << i;
        if (i > 0 && rows[i].time - rows[i - 1].time > std::chrono::milliseconds(1500)) {
            EXPECT_GE(rows[i].time - rows[i - 1].time, std::chrono::milliseconds(2500))
                << "a loss of 3 s, row " << i;
            runs.push_back(0);
        }
        ++runs.back();
    }
    ASSERT_EQ(runs.size(), 3u) << "two gaps";
    for (size_t rowsInRun : runs)
        EXPECT_GT(rowsInRun, 0u);
}

TEST_F(ReconnectTest, AnotherSensorEndsGoWithAWarningNamingBoth) {
    conn.InitRS232(1);
    Click(id::KeepGoing);
    const std::string file = dir.filePath("other.csv").toStdString();
    popups.fileAnswers.push_back(file);
    Click(id::ButtonRecord);
    UnplugAfter(3);
    Once([] { return conn.SensorLost(); },
         [this] {
             sim->WithSensor([](sim::Sensor &s) { s.ident = "ANOTHER SENSOR 2"; });
             sim->SetPlugged(true);
         });
    Commit(id::ButtonGo);

    EXPECT_EQ(conn.poll, 0);
    EXPECT_EQ(Count(LinkEvent::OtherSensor), 1);
    ASSERT_EQ(popups.messages.size(), 1u);
    const std::string &warning = popups.messages[0].text;
    EXPECT_NE(warning.find("before: " + SimIdent), std::string::npos) << warning;
    EXPECT_NE(warning.find("now: ANOTHER SENSOR 2"), std::string::npos) << warning;
    EXPECT_EQ(Status(), "ANOTHER SENSOR 2");
    EXPECT_EQ(conn.rec_fd, -1) << "the file belongs to the sensor before";
    EXPECT_NE(testenv::ReadFile(file).find('\n'), std::string::npos);
}

// The adapter comes back while the program still holds its old device, so
// the system gives it another name; the port's link leads to it.
TEST_F(ReconnectTest, ADeviceBackUnderAnotherNameIsFoundThroughThePortsLink) {
    conn.InitRS232(1);
    Click(id::KeepGoing);
    const std::string before = sim->DevicePath();
    UnplugAfter(2);
    Once([this] { return sim->DevicePath().empty() || !std::filesystem::exists(linkPath); },
         [this] { sim->SetPlugged(true); });
    GoUntil([] { return Count(LinkEvent::Reconnected) == 1; });
    EXPECT_NE(sim->DevicePath(), before);
    EXPECT_TRUE(popups.messages.empty());
    EXPECT_EQ(Count(LinkEvent::OtherSensor), 0);
}

// STOP and a port change end the attempts at once, between two of them.
TEST_F(ReconnectTest, StopOrAPortChangeEndsTheAttemptsAtOnce) {
    const struct {
        const char *what;
        int control;
        const char *line; // the start of the line beside the status after it
    } cases[] = {{"STOP", id::ButtonStop, "sensor lost "}, {"a port change", id::EditConnect, ""}};
    Click(id::KeepGoing);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        StartSim();
        conn.InitRS232(1);
        lossLines.clear();
        UnplugAfter(2);
        double stopped = 0;
        Once([] { return Count(LinkEvent::Reconnecting) == 2; },
             [&] {
                 stopped = Timer();
                 Commit(c.control);
             });
        Commit(id::ButtonGo);
        ASSERT_GT(stopped, 0);
        EXPECT_LT(Timer() - stopped, 0.25) << "GO returned at once";
        EXPECT_FALSE(conn.SensorLost());
        EXPECT_EQ(Count(LinkEvent::Reconnecting), 2) << "no attempt after";
        EXPECT_TRUE(popups.messages.empty());
        EXPECT_EQ(testenv::TransferNoteText().rfind(c.line, 0), 0u) << testenv::TransferNoteText();
    }
    EXPECT_EQ(Status(), "No serial port found") << "the port change opened the port anew";
}

} // namespace

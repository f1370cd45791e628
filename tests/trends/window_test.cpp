// The trends window: opened by TRENDS, the live history since the start,
// recordings opened in it or from the command line.
#include "app/startup.h"
#include "link/image.h"
#include "panel/connection.h"
#include "panel/globals.h"
#include "panel/help_texts.h"
#include "panel/ids.h"
#include "rte/popup.h"
#include "tests/trends/trends_fixture.h"
#include "trends/help_texts.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QProcess>
#include <QTimer>
#include <filesystem>

using namespace trendstest;
using namespace varnik;

namespace {

// The window's handle is kept across a close and a second press. The same number afterwards shows
// that closing hid the panel and that the button showed it again without loading another.
TEST_F(TrendsTest, TrendsOpensTheWindowOnceAndClosingOnlyHidesIt) {
    rte::DisplayPanel(panel::panel); // the panel the button is on
    QWidget *button = rte::CtrlWidget(panel::panel, panel::id::ButtonTrends);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(static_cast<QAbstractButton *>(button)->text(), "TRENDS");
    QTest::mouseClick(button, Qt::LeftButton);
    const int window = trends::trends_panel;
    ASSERT_GT(window, 0);
    EXPECT_EQ(rte::PanelWidget(window)->windowTitle(), "trends");
    EXPECT_TRUE(rte::PanelWidget(window)->isVisible());
    EXPECT_EQ(Text(tid::TrendsSource), "LIVE: no readings yet. Press GO in the main window.");

    rte::PanelWidget(window)->close();
    EXPECT_FALSE(rte::PanelWidget(window)->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(trends::trends_panel, window) << "loaded once";
    EXPECT_TRUE(rte::PanelWidget(window)->isVisible());

    // The right button asks for help instead of acting, so one info popup is expected and nothing
    // about the window is checked after it.
    QTest::mouseClick(button, Qt::RightButton);
    EXPECT_EQ(popups.count("Info", panel::InfoButtonTrends), 1);
}

class LiveTest : public testenv::WithSim<TrendsTest> {};

// Every measurement GO showed is there, also when the window opens later.
TEST_F(LiveTest, TheHistoryHoldsEveryShownMeasurementSinceTheStart) {
    trends::KeepLiveHistory();
    // A second registration would append every measurement twice, and the size check below would
    // then find double the number of requests.
    trends::KeepLiveHistory(); // registered once only
    panel::conn.InitRS232(1);
    panel::conn.transbeg = 0;
    // Clearing after the connect leaves only what GO asks for, so that request i and history row i
    // belong together from 0 on.
    sim->ClearRequests();
    Stream(25);
    const std::vector<sim::Request> shown = MeasurementRequests();
    // At least 25, not exactly 25: a further poll may go out before the stop takes effect. The
    // checks below therefore count with shown.size().
    ASSERT_GE(shown.size(), 25u);

    const spc::TrendSet &live = trends::LiveHistory();
    ASSERT_EQ(live.Data()->Size(), static_cast<int64_t>(shown.size()));
    for (size_t i = 0; i < shown.size(); ++i) {
        const link::RowValues v = live.Row(static_cast<int64_t>(i)).values;
        // Each of the seven words comes high byte first in the reply: word w is byte 2w times 256
        // plus byte 2w+1, so bytes 3 and 232 make 1000.
        for (int w = 0; w < 7; ++w)
            ASSERT_EQ(v[w], shown[i].reply.at(2 * w) << 8 | shown[i].reply.at(2 * w + 1)) << i;
    }
    trends::OpenTrends();
    EXPECT_EQ(Chart()->Data()->Size(), static_cast<int64_t>(shown.size()));
    // rfind with position 0 matches only at the very start, so a result of 0 means "begins with".
    // The start time that follows in the text differs from run to run and is not compared.
    EXPECT_EQ(
        Text(tid::TrendsSource)
            .rfind("LIVE: " + std::to_string(shown.size()) + " readings shown by GO since ", 0),
        0u)
        << Text(tid::TrendsSource);

    // The open window follows the next GO.
    Stream(5);
    // The requests are not cleared between the two runs, so the expected size covers the first GO
    // and this one together.
    EXPECT_EQ(Chart()->Data()->Size(), static_cast<int64_t>(MeasurementRequests().size()));
    EXPECT_EQ(Text(tid::TrendsSource)
                  .rfind("LIVE: " + std::to_string(MeasurementRequests().size()) + " readings", 0),
              0u);
}

TEST_F(TrendsTest, TheHistoryKeepsADayAtTheLineRate) {
    using namespace std::chrono;
    spc::TrendSet &live = trends::LiveHistory();
    const link::LocalTime now = link::ToLocalTime(system_clock::now());
    // AddLiveRow takes no time, so rows of the past go in through Append, oldest first. Those 26
    // and 25 hours old must go; 23 and 1 stay and make 3 with the row AddLiveRow adds.
    for (int h : {26, 25, 23, 1})
        live.Append({now - hours{h}, Plausible(1000, 2000, 600)});
    trends::AddLiveRow(Plausible(1000, 2000, 600));
    EXPECT_EQ(live.Data()->Size(), 3) << "rows older than 24 hours drop out";
    EXPECT_EQ(live.Row(live.Data()->First()).time, now - hours{23});

    // The rows lie 1 ms apart, so all of them together span minutes, far less than 24 hours. Age
    // cannot remove them, and only the limit on the number of rows is put to the test.
    const int64_t more = trends::LiveRows + 5;
    for (int64_t i = 0; i < more; ++i)
        live.Append({now + milliseconds{i}, Plausible(1000, 2000, 600)});
    trends::AddLiveRow(Plausible(1000, 2000, 600));
    EXPECT_EQ(live.Data()->Size(), trends::LiveRows) << "no more rows than a day at 10 a second";
}

TEST_F(TrendsTest, ARecordingOpensWithEveryRowAndSaysWhatWasLeftOut) {
    std::string text = RecText(1210, [](int i) { return Plausible(1000 + i % 50, 2000, 600); });
    std::vector<std::string> lines = testenv::Lines(text);
    for (int bad : {1203, 1206, 1210})
        lines[bad] = "garbage";
    text.clear();
    for (const std::string &line : lines)
        text += line + "\n";
    // The first 20 characters of a good row, without a line end, stand for a file whose writing
    // was broken off. This piece is reported apart from the 3 skipped lines.
    const std::string path = Write("day.csv", text + lines[5].substr(0, 20));
    const auto written = std::filesystem::last_write_time(path);

    // The answer has to be queued before the click, because the click itself asks for the file.
    popups.fileAnswers.push_back(path);
    trends::OpenTrends();
    Click(tid::TrendsOpen);
    ASSERT_EQ(popups.fileRequests.size(), 1u);
    EXPECT_EQ(popups.fileRequests[0].buttonLabel, rte::FileButtonOpenMany);
    EXPECT_EQ(Text(tid::TrendsSource), path +
                                           ": 1,207 readings, 3 lines skipped, the first at "
                                           "line 1204, the last line was cut off and is left out");
    EXPECT_EQ(Chart()->Data()->Size(), 1207);
    // Starting at -1 keeps a read that sets nothing from passing for the expected 0.
    int live = -1;
    rte::GetCtrlVal(trends::trends_panel, tid::TrendsLive, &live);
    EXPECT_EQ(live, 0);

    const std::string refused = Write("params.dat", "500\n0\n");
    EXPECT_FALSE(trends::OpenTrendsWith(refused));
    ASSERT_EQ(popups.messages.size(), 1u);
    EXPECT_EQ(popups.messages[0].title, "INFO");
    EXPECT_EQ(popups.messages[0].text,
              " ATTENTION! \n \n RECORDING NOT OPENED \n " + refused +
                  " \n is not a REC file: its first line is not time,R,G,B,X,Y,INT,CNo");
    EXPECT_EQ(Chart()->Data()->Size(), 1207) << "the recording stays";

    Click(tid::TrendsLive);
    // Compares addresses, not contents: the chart draws the live history's own data, so rows added
    // later need no copying.
    EXPECT_EQ(Chart()->Data(), trends::LiveHistory().Data().get());
    EXPECT_EQ(testenv::ReadFile(path), text + lines[5].substr(0, 20)) << "never written to";
    EXPECT_EQ(std::filesystem::last_write_time(path), written);
}

// The whole program with a recording and a sensor on port 1.
class TrendsCommandLine : public ::testing::Test {
  protected:
    // The tests call WinMain, which loads the panels itself, so this fixture only resets the
    // state, catches popups, starts the virtual sensor and writes a recording of 30 rows.
    void SetUp() override {
        testenv::ResetAllState();
        rte::SetPopupHandler(&popups);
        port.OpenSimPort();
        port.StartSim();
        testenv::WriteFile(file, RecText(30, [](int) { return Plausible(1000, 2000, 600); }));
    }
    void TearDown() override {
        port.CloseSimPort();
        // The handler points at a member of this fixture and must be taken back before the fixture
        // is destroyed.
        rte::SetPopupHandler(nullptr);
        testenv::ResetAllState();
    }
    // argv points into the strings of args, so the program name is inserted first: a later insert
    // could move the strings and leave the pointers dangling. The closing null is not counted in
    // argc.
    int Run(std::vector<std::string> args) {
        args.insert(args.begin(), "varnik-scope");
        std::vector<char *> argv;
        for (std::string &arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        return app::WinMain(static_cast<int>(args.size()), argv.data());
    }
    static bool Shown(int panel) { return rte::PanelWidget(panel)->isVisible(); }
    static std::string Text(int panel, int control) {
        std::string text;
        rte::GetCtrlVal(panel, control, &text);
        return text;
    }
    testenv::PopupRecorder popups;
    testenv::SimPort port;
    // Built from port.dir, so it must stay declared after port; members are initialised in the
    // order of their declaration.
    const std::string file = port.dir.filePath("rec.csv").toStdString();
};

// With a port named, the panel connects as always and the window opens beside
// it, with several files as one recording.
TEST_F(TrendsCommandLine, TrendsOpensTheWindowWithTheFiles) {
    const std::string later = port.dir.filePath("later.csv").toStdString();
    std::string text = link::MeasurementHeader;
    // One row at 15:00, an hour after rec.csv begins. The files are passed later one first, yet
    // the source line must name rec.csv first and count 30 + 1 = 31 readings.
    link::AppendMeasurementRow(&text, Plausible(1000, 2000, 600), At(3600000));
    testenv::WriteFile(later, text);
    std::string source;
    // Run blocks until the program ends, so the timer is set beforehand and fires once events are
    // processed. It copies out what is to be checked and then closes the panel, without which Run
    // would not return.
    QTimer::singleShot(0, [&] {
        source = Text(trends::trends_panel, tid::TrendsSource);
        rte::PanelWidget(panel::panel)->close();
    });
    EXPECT_EQ(Run({"--port", "1", "--trends", later, file}), 0);
    EXPECT_EQ(source, "2 files, rec.csv to later.csv: 31 readings");
    EXPECT_EQ(port.Orders(), (std::vector<int>{7, 3}));
}

// Without --port the recording opens alone: no port, no TIMEOUT. Closing
// the window then ends the program.
TEST_F(TrendsCommandLine, ARecordingAloneNeedsNoSensor) {
    std::string source;
    // Starts as true so that the check below fails if the timer never ran.
    bool panelShown = true;
    QTimer::singleShot(0, [&] {
        source = Text(trends::trends_panel, tid::TrendsSource);
        panelShown = Shown(panel::panel);
        rte::PanelWidget(trends::trends_panel)->close();
    });
    EXPECT_EQ(Run({"--trends", file}), 0);
    EXPECT_EQ(source, file + ": 30 readings");
    EXPECT_FALSE(panelShown);
    EXPECT_TRUE(port.Orders().empty()) << "no port was opened";
    EXPECT_TRUE(popups.messages.empty());
}

// PANEL shows the main panel, which says it is not connected until a PORT is
// chosen; the trends window then closes as any other.
TEST_F(TrendsCommandLine, PanelShowsTheMainPanelUnconnectedUntilAPortIsChosen) {
    std::string status, connected;
    bool trendsHidden = false;
    QTimer::singleShot(0, [&] {
        QWidget *button = rte::CtrlWidget(trends::trends_panel, tid::TrendsMain);
        QTest::mouseClick(button, Qt::RightButton);
        QTest::mouseClick(button, Qt::LeftButton);
        status = Text(panel::panel, panel::id::DispStatus);
        // The status is read before and after this commit, as the port is connected only here. The
        // orders expected below are the same as when --port is given at the start.
        testenv::SimPort::Commit(panel::id::EditConnect);
        connected = Text(panel::panel, panel::id::DispStatus);
        rte::PanelWidget(trends::trends_panel)->close();
        // Must be read while the program still runs. With the main panel shown, closing the trends
        // window only hides it, and it takes the next close to end Run.
        trendsHidden = !Shown(trends::trends_panel);
        rte::PanelWidget(panel::panel)->close();
    });
    EXPECT_EQ(Run({"--trends", file}), 0);
    EXPECT_EQ(popups.count(panel::HelpTitle, trends::InfoTrendsMain), 1);
    EXPECT_EQ(status, panel::StatusNotConnected);
    EXPECT_EQ(connected.rfind("VIRTUAL", 0), 0u) << connected;
    EXPECT_EQ(port.Orders(), (std::vector<int>{7, 3}));
    EXPECT_TRUE(trendsHidden);
}

// A recording that is not there is told in one line; the program starts as
// always. (Lines that do not follow the usage end it: tests/app.)
TEST(CommandLine, AMissingRecordingIsToldInOneLine) {
    const struct {
        QStringList args;
        std::string line;
    } cases[] = {
        {{"--trends", "/nonexistent/day.csv"},
         "varnik-scope: --trends /nonexistent/day.csv: no such file\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        // A process of its own lets the test read the program's real standard error and end it
        // from outside. It runs without a display, and its port 1 leads to a path that does not
        // exist.
        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("VARNIK_COM1", "/nonexistent/varnik-port");
        run.setProcessEnvironment(env);
        run.start(QCoreApplication::applicationDirPath() + "/varnik-scope", c.args);
        ASSERT_TRUE(run.waitForStarted(5000));
        // False means that the time ran out with the program still alive, so each case takes the
        // full 1.5 seconds. The program is then killed, and the second wait collects its end
        // before the output is read.
        EXPECT_FALSE(run.waitForFinished(1500)) << "the program runs on";
        run.kill();
        run.waitForFinished(5000);
        const std::string err = run.readAllStandardError().toStdString();
        // Searched for rather than compared whole, so other lines on standard error do not matter.
        EXPECT_NE(err.find(c.line), std::string::npos) << err;
    }
}

} // namespace

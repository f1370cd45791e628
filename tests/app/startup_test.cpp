/*
 * Checks how the program starts and ends, in two ways. Some tests call app::WinMain inside the
 * test process, with a zero timer queued beforehand that acts once an event loop runs. Others run
 * the built varnik-scope as a child process and compare its exit code and output. The in-process
 * runs reset the shared panel state first and install a popup recorder, which must be uninstalled
 * before it goes out of scope. VARNIK_COM1 and VARNIK_COM3 decide what a port number opens: a path
 * that does not exist, a pseudo-terminal or a simulated sensor.
 */
#include "app/startup.h"
#include "panel/connection.h"
#include "panel/globals.h"
#include "panel/ids.h"
#include "panel/windows.h"
#include "rte/panel.h"
#include "rte/popup.h"
#include "rte/serial.h"
#include "rte/utility.h"
#include "tests/support/sim_fixture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>
#include <utility>

using namespace varnik;
using namespace varnik::rte;
using testenv::ScopedEnv;
namespace id = panel::id;

namespace {

class StartupTest : public testenv::PanelTest {};

// The two ramps run in opposite directions over 0 to 4095, so checking both ends of each also
// catches swapped or reversed ramps.
TEST_F(StartupTest, InitVarsGivesStartValuesAndFirstPanelState) {
    EXPECT_EQ(panel::xramp[0], 0);
    EXPECT_EQ(panel::yramp[0], 4095);
    EXPECT_EQ(panel::xramp[4095], 4095);
    EXPECT_EQ(panel::yramp[4095], 0);
    std::string status;
    GetCtrlVal(panel::panel, id::DispStatus, &status);
    EXPECT_EQ(status, "InitVars");
    int z = 0;
    GetCtrlAttribute(panel::panel, id::GraphData2, AttrZPlanePosition, &z);
    EXPECT_EQ(z, 100);
}

} // namespace

namespace {

// WinMain takes a writable char **, so the name is a local array and not a string literal. An argc
// of 1 means no options, and the null entry ends the list as in main.
int RunWinMain() {
    char name[] = "varnik-scope";
    char *argv[] = {name, nullptr};
    return app::WinMain(1, argv);
}

// The timer is queued before WinMain is called and fires from the event loop. By then the panel
// has to be loaded, because its widget is used without a null check.
TEST(ShutdownTest, ClosingTheWindowEndsTheProgramWithZero) {
    testenv::ResetAllState();
    testenv::PopupRecorder popups;
    SetPopupHandler(&popups);
    const ScopedEnv com1("VARNIK_COM1", "/nonexistent/varnik-port");
    QTimer::singleShot(0, [] { PanelWidget(panel::panel)->close(); });
    EXPECT_EQ(RunWinMain(), 0);
    EXPECT_EQ(PanelWidget(panel::panel), nullptr); // discarded
    EXPECT_TRUE(popups.questions.empty()) << "nothing was changed";
    // The recorder is a local variable, so the handler must be cleared before it is destroyed.
    SetPopupHandler(nullptr);
}

// The first close is answered with Cancel and has to leave the program running. Had it ended
// there, the second close would not run and just one question would be recorded.
TEST(ShutdownTest, ClosingWithChangesEndsWithZeroOnlyAfterClose) {
    testenv::ResetAllState();
    testenv::PopupRecorder popups;
    popups.questionAnswers = {false, true}; // Cancel, then Close
    SetPopupHandler(&popups);
    const ScopedEnv com1("VARNIK_COM1", "/nonexistent/varnik-port");
    // Looks the window up on each call and tolerates its absence, as the second call may come
    // after the panel was discarded.
    const auto close = [] {
        if (QWidget *window = PanelWidget(panel::panel)) window->close();
    };
    // The changed cell is what makes closing ask. The second close is queued after the first has
    // returned, so it runs as an event of its own, with the first question already answered.
    QTimer::singleShot(0, [&] {
        testenv::SetCellValue(1, 1, 77);
        close();
        QTimer::singleShot(0, close);
    });
    EXPECT_EQ(RunWinMain(), 0);
    EXPECT_EQ(popups.questions.size(), 2u) << "still running after Cancel";
    SetPopupHandler(nullptr);
}

TEST(ShutdownTest, MissingPanelFileEndsAtOnceWithMinusOne) {
    EXPECT_LT(LoadPanel(0, "no-such-panel.uir", 1), 0);

    // The real program, alone in a folder without its panel file.
    QTemporaryDir dir;
    // The copy stands alone in an empty folder, so a panel file beside the built program cannot be
    // found by way of the program's own folder.
    const QString program = dir.filePath("varnik-scope");
    ASSERT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + "/varnik-scope", program));
    // COM1 is a pseudo-terminal: a program that opened it would send its
    // identification request there.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    // The slave side cannot be opened until grantpt and unlockpt have succeeded. Without them the
    // program would fail to open COM1 and the check for silence would prove nothing.
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("VARNIK_COM1", ptsname(master));
    run.setProcessEnvironment(env);
    run.start(program, {});
    ASSERT_TRUE(run.waitForFinished(10000));
    // An exit status keeps the low eight bits of the returned value, so -1 arrives as 255.
    EXPECT_EQ(run.exitCode(), 255);
    EXPECT_TRUE(run.readAllStandardError().contains(
        "varnik-scope: Cannot load the panel file VARNIKV10.uir"));
    // The program has ended, so whatever it sent is already waiting and a timeout of 0 is enough.
    // A result of 0 means that there is nothing to read.
    pollfd pending{master, POLLIN, 0};
    EXPECT_EQ(::poll(&pending, 1, 0), 0);
    close(master);
}

// --help and --version answer at once, with no display to open a window on.
TEST(CommandLineTest, HelpAndVersionNeedNoDisplay) {
    const struct {
        QStringList args;
        std::string start;
    } cases[] = {
        {{"--version"}, "varnik-scope 1.0\n"},
        {{"--help"},
         "usage: varnik-scope [--port P] [--trends FILE.csv ...] [--board "
         "mqtt://HOST/varnik/v1/#]\n"},
        {{"-h"},
         "usage: varnik-scope [--port P] [--trends FILE.csv ...] [--board "
         "mqtt://HOST/varnik/v1/#]\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // QT_QPA_PLATFORM goes too: if the test run itself sets it to offscreen, the program could
        // open a window without a display and the test would not notice.
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(name);
        run.setProcessEnvironment(env);
        run.start(QCoreApplication::applicationDirPath() + "/varnik-scope", c.args);
        ASSERT_TRUE(run.waitForFinished(10000));
        EXPECT_EQ(run.exitCode(), 0);
        // rfind from position 0 finds the text at the very start or not at all, so this is a
        // "starts with" check that allows more lines after it.
        EXPECT_EQ(run.readAllStandardOutput().toStdString().rfind(c.start, 0), 0u);
        EXPECT_EQ(run.readAllStandardError(), "");
    }
}

// A line that does not follow the usage ends the program before any window,
// as varnik-ctl and varnik-monitor end: one line, the usage, status 64.
TEST(CommandLineTest, AWrongLineEndsWith64BeforeAnyWindow) {
    // `error` is the start of the expected message. Entries without a final newline leave the rest
    // of their first line open.
    const struct {
        QStringList args;
        std::string error;
    } cases[] = {
        {{"--baud", "9600"}, "varnik-scope: unknown option --baud\n"},
        {{"--port"}, "varnik-scope: --port needs a value\n"},
        {{"--port=17"}, "varnik-scope: --port wants a number from 1 to 16"},
        {{"--port", "tcp://plc7"},
         "varnik-scope: --port \"tcp://plc7\" is no network port: write rfc2217://HOST:PORT or "
         "tcp://HOST:PORT, PORT a number 1 to 65535\n"},
        {{"--board", "broker"},
         "varnik-scope: --board wants the broker and a topic filter: --board "
         "mqtt://HOST/varnik/v1/#\n"},
        {{"recording.csv"}, "varnik-scope: unexpected argument recording.csv"},
    };
    const QTemporaryDir runtime; // a session's own, so that Qt has nothing to say first
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // With the offscreen platform a program that accepted the line could open its window and
        // run on. It would then miss the ten-second limit instead of failing for want of a
        // display.
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_RUNTIME_DIR", runtime.path());
        run.setProcessEnvironment(env);
        run.start(QCoreApplication::applicationDirPath() + "/varnik-scope", c.args);
        ASSERT_TRUE(run.waitForFinished(10000));
        EXPECT_EQ(run.exitCode(), 64);
        const std::string err = run.readAllStandardError().toStdString();
        EXPECT_EQ(err.rfind(c.error, 0), 0u) << err;
        // The newline in front of "usage" makes sure that the usage starts a line of its own after
        // the message.
        EXPECT_NE(err.find("\nusage: varnik-scope [--port P]"), std::string::npos) << err;
    }
}

// A window whose panel file is missing says so and what to do, and opens when
// it is there again.
TEST_F(StartupTest, AWindowWithoutItsPanelFileIsToldInAPopup) {
    int window = 0;
    EXPECT_LT(panel::OpenWindow(&window, "no-such-window.uir"), 0);
    ASSERT_EQ(popups.messages.size(), 1u);
    EXPECT_EQ(popups.messages[0].title, "Missing panel file");
    EXPECT_EQ(popups.messages[0].text.rfind("Cannot load the panel file no-such-window.uir: ", 0),
              0u);
    // `window` is used again after the failed open, so a failure must leave it in a state from
    // which the next call can load a panel.
    EXPECT_GT(panel::OpenWindow(&window, "trends.uir"), 0);
    DiscardPanel(window);
}

TEST(ShutdownTest, WithoutADisplayOneLineAndMinusOneNeverAnAbort) {
    struct Case {
        const char *display; // null: unset
        const char *line;
    };
    const Case cases[] = {
        {nullptr, "varnik-scope: no display found: DISPLAY and WAYLAND_DISPLAY are unset\n"},
        {":4711", "varnik-scope: no display found: cannot open DISPLAY=:4711\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.display ? c.display : "unset");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Each of these variables could lead Qt to a platform or display of the surrounding
        // session, so all four are removed before a case sets its own DISPLAY.
        for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET"})
            env.remove(name);
        if (c.display) env.insert("DISPLAY", c.display);
        env.insert("VARNIK_COM1", "/nonexistent/varnik-port");
        QProcess run;
        run.setProcessEnvironment(env);
        run.start(QCoreApplication::applicationDirPath() + "/varnik-scope", {});
        ASSERT_TRUE(run.waitForFinished(10000));
        // Qt aborts when it finds no platform to start on. That would be a crash exit, so the kind
        // of exit is checked apart from the code.
        EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(run.exitCode(), 255);
        // The whole of standard error is compared, so an extra line from Qt fails the test as
        // well.
        EXPECT_EQ(run.readAllStandardError().toStdString(), c.line);
    }
}

} // namespace

namespace {

// The whole program against the virtual sensor on port 1: WinMain loads its
// own panel.
class Unloaded : public ::testing::Test {
  protected:
    void SetUp() override {
        testenv::ResetAllState();
        SetPopupHandler(&popups);
    }
    void TearDown() override { SetPopupHandler(nullptr); }
    testenv::PopupRecorder popups;
};

class WinMainTest : public testenv::WithSim<Unloaded> {};

// Calls `shown` when the main window is first shown.
class ShowWatch : public QObject {
  public:
    explicit ShowWatch(std::function<void()> shown) : shown_(std::move(shown)) {
        // The filter sits on the application and not on the window, because the panel does not
        // exist yet when the watch is set up.
        QApplication::instance()->installEventFilter(this);
    }
    ~ShowWatch() override { QApplication::instance()->removeEventFilter(this); }
    bool eventFilter(QObject *object, QEvent *event) override {
        // exchange empties shown_ before the call, so the callback runs once even if the window is
        // shown again. The panel is looked up at each event, since its widget appears later.
        if (event->type() == QEvent::Show && shown_ && object == PanelWidget(panel::panel))
            std::exchange(shown_, nullptr)();
        // False passes the event on, so watching does not change how the window behaves.
        return false;
    }

  private:
    std::function<void()> shown_;
};

TEST_F(WinMainTest, ReadsTheSensorBeforeShowingAndClosingDuringGoEndsPolling) {
    std::vector<int> seenWhenShown;
    const ShowWatch watch([&] { seenWhenShown = Orders(); });
    size_t requestsAtClose = 0;
    double closedAt = 0;
    QTimer::singleShot(0, [&] {
        // Closes the window once GO has shown three measurements; a loop
        // that polls on after the close is stopped a second later.
        QTimer close;
        QObject::connect(&close, &QTimer::timeout, [&] {
            if (closedAt == 0 && Measurements() >= 3) {
                // The count is taken just before the close, so a request sent afterwards makes the
                // later comparison fail.
                requestsAtClose = sim->Requests().size();
                closedAt = Timer();
                PanelWidget(panel::panel)->close();
            } else if (closedAt > 0 && Timer() - closedAt > 1.0) {
                Commit(id::ButtonStop);
            }
        });
        close.start(0);
        // Polling runs inside this call, and `close` is a local of the lambda, so the timer works
        // only for as long as GO has not returned.
        Commit(id::ButtonGo);
    });
    EXPECT_EQ(RunWinMain(), 0);
    EXPECT_EQ(seenWhenShown, (std::vector<int>{7, 3}))
        << "identification and parameter read before the window is shown";
    ASSERT_GT(closedAt, 0);
    // Gives a late request time to reach the sensor before the counts are compared.
    testenv::Settle(300);
    EXPECT_EQ(sim->Requests().size(), requestsAtClose) << "no request after the close";
    EXPECT_EQ(panel::conn.poll, 0);
    EXPECT_EQ(panel::conn.port->Name(), "") << "the port is closed";
    EXPECT_EQ(PanelWidget(panel::panel), nullptr);
    EXPECT_EQ(Timeouts(), 0);
}

// The real program, beside a panel file whose port ring shows COM3.
TEST_F(WinMainTest, FirstConnectionUsesPort1WhateverTheRingShows) {
    QTemporaryDir programDir;
    const QString program = programDir.filePath("varnik-scope");
    ASSERT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + "/varnik-scope", program));
    QFile::copy(QString::fromStdString(FindDataFile("headlogo.bmp")),
                programDir.filePath("headlogo.bmp"));
    std::string panelFile = testenv::ReadFile(FindDataFile("VARNIKV10.uir"));
    const std::string com1 = "<property name=\"currentIndex\">\n    <number>0</number>";
    const std::string com3 = "<property name=\"currentIndex\">\n    <number>2</number>";
    // The inner find starts the search at the port ring, so the first currentIndex after it is
    // replaced and not that of an earlier control.
    const size_t at = panelFile.find(com1, panelFile.find("name=\"EditConnect\""));
    ASSERT_NE(at, std::string::npos);
    const std::string panelPath = programDir.filePath("VARNIKV10.uir").toStdString();
    testenv::WriteFile(panelPath, panelFile.replace(at, com1.size(), com3));
    // Loads the edited file here first to prove that the ring shows 3: index 2 counts from 0,
    // ports from 1. Without this a failed edit would let the test pass for the wrong reason.
    const int shown = LoadPanel(0, panelPath.c_str(), 1);
    uint16_t ring = 0;
    GetCtrlVal(shown, id::EditConnect, &ring);
    DiscardPanel(shown);
    ASSERT_EQ(ring, 3);

    sim::PtyServer port3(sim::Sensor(3), {});
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("VARNIK_COM1", QString::fromStdString(linkPath));
    env.insert("VARNIK_COM3", QString::fromStdString(port3.DevicePath()));
    QProcess run;
    run.setProcessEnvironment(env);
    run.start(program, {});
    ASSERT_TRUE(sim->WaitRequests(2, 10.0)) << "the program reads the sensor on port 1";
    EXPECT_EQ(Orders(), (std::vector<int>{7, 3}));
    EXPECT_TRUE(port3.Requests().empty());
    // Nothing closes the child's window, so it has to be killed.
    run.kill();
    run.waitForFinished();
}

// --port names the first connection's port: a number as PORT shows it, or a
// device, which then stands for port 1.
TEST_F(WinMainTest, PortOptionChoosesTheFirstConnection) {
    for (const bool byNumber : {true, false}) {
        SCOPED_TRACE(byNumber ? "number" : "device");
        testenv::ResetAllState();
        // Both passes share one sensor on port 1, so its requests are cleared to let each pass
        // prove that it stayed silent.
        sim->ClearRequests();
        sim::PtyServer other(sim::Sensor(3), {});
        const ScopedEnv com3("VARNIK_COM3", other.DevicePath());
        uint16_t ring = 0;
        QTimer::singleShot(0, [&] {
            GetCtrlVal(panel::panel, id::EditConnect, &ring);
            PanelWidget(panel::panel)->close();
        });
        std::string program = "varnik-scope", option = "--port";
        std::string port = byNumber ? "3" : other.DevicePath();
        char *argv[] = {program.data(), option.data(), port.data(), nullptr};
        EXPECT_EQ(app::WinMain(3, argv), 0);
        // Given "3" the ring shows 3. Given a device path it shows 1, because the device takes the
        // place of port 1.
        EXPECT_EQ(ring, byNumber ? 3 : 1);
        EXPECT_EQ(other.Requests().size(), 2u) << "identification and parameters";
        EXPECT_TRUE(sim->Requests().empty());
        EXPECT_EQ(ComPortDevice(panel::conn.com), other.DevicePath());
    }
}

} // namespace

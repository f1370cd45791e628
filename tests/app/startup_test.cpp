#include "app/startup.h"
#include "panel/globals.h"
#include "panel/ids.h"
#include "rte/panel.h"
#include "rte/popup.h"
#include "tests/support/test_env.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

using namespace varnik;
using namespace varnik::rte;
namespace id = panel::id;

namespace {

class StartupTest : public testenv::PanelTest {};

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

TEST(ShutdownTest, ClosingTheWindowEndsTheProgramWithZero) {
    testenv::ResetAllState();
    testenv::PopupRecorder popups;
    SetPopupHandler(&popups);
    qputenv("VARNIK_COM1", "/nonexistent/varnik-port");
    QTimer::singleShot(0, [] { PanelWidget(panel::panel)->close(); });
    char name[] = "varnik-scope";
    char *argv[] = {name, nullptr};
    EXPECT_EQ(app::WinMain(1, argv), 0);
    EXPECT_EQ(PanelWidget(panel::panel), nullptr); // discarded
    qunsetenv("VARNIK_COM1");
    SetPopupHandler(nullptr);
}

TEST(ShutdownTest, MissingPanelFileEndsAtOnceWithMinusOne) {
    EXPECT_LT(LoadPanel(0, "no-such-panel.uir", 1), 0);

    // The real program, alone in a folder without its panel file.
    QTemporaryDir dir;
    const QString program = dir.filePath("varnik-scope");
    ASSERT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + "/varnik-scope", program));
    // COM1 is a pseudo-terminal: a program that opened it would send its
    // identification request there.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("VARNIK_COM1", ptsname(master));
    run.setProcessEnvironment(env);
    run.start(program, {});
    ASSERT_TRUE(run.waitForFinished(10000));
    EXPECT_EQ(run.exitCode(), 255);
    pollfd pending{master, POLLIN, 0};
    EXPECT_EQ(::poll(&pending, 1, 0), 0);
    close(master);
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
        for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET"})
            env.remove(name);
        if (c.display) env.insert("DISPLAY", c.display);
        env.insert("VARNIK_COM1", "/nonexistent/varnik-port");
        QProcess run;
        run.setProcessEnvironment(env);
        run.start(QCoreApplication::applicationDirPath() + "/varnik-scope", {});
        ASSERT_TRUE(run.waitForFinished(10000));
        EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(run.exitCode(), 255);
        EXPECT_EQ(run.readAllStandardError().toStdString(), c.line);
    }
}

} // namespace

#include "app/panel_ids.h"
#include "app/rte/panel.h"
#include "app/rte/popup.h"
#include "app/startup.h"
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
using namespace varnik::app::rte;
namespace id = app::id;

namespace {

class StartupTest : public testenv::PanelTest {};

TEST_F(StartupTest, InitVarsGivesStartValuesAndFirstPanelState) {
    EXPECT_EQ(app::xramp[0], 0);
    EXPECT_EQ(app::yramp[0], 4095);
    EXPECT_EQ(app::xramp[4095], 4095);
    EXPECT_EQ(app::yramp[4095], 0);
    std::string status;
    GetCtrlVal(app::panel, id::DispStatus, &status);
    EXPECT_EQ(status, "InitVars");
    int z = 0;
    GetCtrlAttribute(app::panel, id::GraphData2, AttrZPlanePosition, &z);
    EXPECT_EQ(z, 100);
}

} // namespace

namespace {

TEST(ShutdownTest, ClosingTheWindowEndsTheProgramWithZero) {
    testenv::ResetAllState();
    testenv::PopupRecorder popups;
    SetPopupHandler(&popups);
    qputenv("VARNIK_COM1", "/nonexistent/varnik-port");
    QTimer::singleShot(0, [] { PanelWidget(app::panel)->close(); });
    char name[] = "varnik-scope";
    char *argv[] = {name, nullptr};
    EXPECT_EQ(app::WinMain(1, argv), 0);
    EXPECT_EQ(PanelWidget(app::panel), nullptr); // discarded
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

} // namespace

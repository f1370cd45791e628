// CHECK, TRENDS and COMPARE open on the screen and never over the panel's X/Y
// plane. CTest runs this on screens of 1024 x 768 and 1600 x 1000 as well.
#include "check/window.h"
#include "compare/window.h"
#include "panel/globals.h"
#include "panel/ids.h"
#include "rte/panel.h"
#include "tests/support/test_env.h"
#include "trends/window.h"

#include <QScreen>
#include <QTest>

using namespace varnik;

namespace {

class PlacementTest : public testenv::PanelTest {};

QRect OnScreen(QWidget *widget) {
    return {widget->mapToGlobal(QPoint()), widget->size()};
}

TEST_F(PlacementTest, WindowsOpenBesideThePanelNeverOverItsPlane) {
    rte::DisplayPanel(panel::panel);
    QWidget *main = rte::PanelWidget(panel::panel);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    const QRect plane = OnScreen(rte::CtrlWidget(panel::panel, panel::id::GraphData1));
    const QRect screen = main->screen()->availableGeometry();
    SCOPED_TRACE(testing::Message() << screen.width() << "x" << screen.height());
    for (int (*open)() : {check::OpenCheck, trends::OpenTrends, compare::OpenCompare}) {
        QWidget *window = rte::PanelWidget(open());
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        SCOPED_TRACE(window->windowTitle().toStdString());
        EXPECT_FALSE(window->frameGeometry().intersects(plane));
        EXPECT_TRUE(screen.contains(window->frameGeometry()));
    }
}

} // namespace

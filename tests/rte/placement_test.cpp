// Where a window first opens beside the main window: whole where the screen
// has room beside it, else as large as fits without covering its X/Y plane.
#include "rte/placement.h"
#include "rte/scaling.h"

#include <gtest/gtest.h>

using namespace varnik::rte::detail;

namespace {

const QSize MainPanel(1270, 760);
const QRect PlaneOnPanel(10, 158, 600, 592); // GraphData1 in the panel file

// The main window as it opens on the screen, and its plane there.
struct MainWindow {
    QRect frame, plane;
};

MainWindow OpenedMain(QRect available) {
    const Placement main = Centred(MainPanel, available);
    const double scale = FitScale(MainPanel, main.size);
    const QPoint inside = main.at + QPoint(FrameAllowance.left(), FrameAllowance.top());
    return {QRect(main.at, main.size.grownBy(FrameAllowance)),
            QRect(inside + PlaneOnPanel.topLeft() * scale, PlaneOnPanel.size() * scale)};
}

TEST(Placement, BesideTheMainWindowElseClearOfItsPlane) {
    const QSize windows[] = {{1130, 640}, {1270, 760}, {800, 560}}; // check, trends, compare
    const QRect screens[] = {{0, 0, 1024, 768},  {0, 0, 1280, 800},  {0, 32, 1600, 968},
                             {0, 0, 1920, 1080}, {0, 0, 2560, 1440}, {1920, 0, 3840, 2160}};
    for (const QRect &available : screens)
        for (const QSize &window : windows) {
            SCOPED_TRACE(testing::Message() << available.width() << "x" << available.height()
                                            << ", window " << window.width());
            const MainWindow main = OpenedMain(available);
            const Placement p = PlaceBeside(window, available, main.frame, main.plane);
            const QRect framed(p.at, p.size.grownBy(FrameAllowance));
            EXPECT_TRUE(available.contains(framed));
            EXPECT_FALSE(framed.intersects(main.plane));
            EXPECT_NEAR(double(p.size.width()) / window.width(),
                        double(p.size.height()) / window.height(), 0.01)
                << "in the panel's proportions";
            const int besideMain = std::max(available.right() - main.frame.right(),
                                            main.frame.left() - available.left());
            if (besideMain >= window.grownBy(FrameAllowance).width()) {
                EXPECT_FALSE(framed.intersects(main.frame));
                EXPECT_EQ(p.size, window);
            }
        }
}

// On a 1600 x 1000 screen a window goes right of the plane, at the main
// window's height, as large as the room there allows.
TEST(Placement, RightOfThePlaneAtTheMainWindowsHeight) {
    const QRect available(0, 0, 1600, 1000);
    const MainWindow main = OpenedMain(available);
    const Placement p = PlaceBeside({1130, 640}, available, main.frame, main.plane);
    EXPECT_EQ(p.at, QPoint(main.plane.right() + 1, main.frame.top()));
    EXPECT_EQ(p.size.width(), available.right() - main.plane.right() - FrameAllowance.left() -
                                  FrameAllowance.right());
}

} // namespace

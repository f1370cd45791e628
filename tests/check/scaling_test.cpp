// The check window at any size: one picture of its panel file, scaled and
// centred like the main panel, that the operator works at the scaled places.
#include "check/live_counts.h"
#include "rte/utility.h"
#include "tests/check/check_fixture.h"

#include <QFile>
#include <QLabel>
#include <QUiLoader>
#include <algorithm>
#include <map>
#include <memory>

using namespace checktest;
using namespace varnik;

namespace {

// Checks that the check window scales as one picture, by comparing it with the rectangles of its
// panel file. SetUp loads that file a second time, apart from the program, to learn the design,
// and ToWindow turns a design rectangle into the place expected at the current window size. Both
// tests take one open window through these sizes, first measuring its controls and then clicking
// on them. The sizes include windows limited by their width, such as 900x900, and others limited
// by their height, such as 1920x1080.
const QSize Sizes[] = {{1024, 768},  {1280, 800}, {1366, 768}, {1920, 1080},
                       {3840, 2160}, {900, 900},  {1130, 640}};

class CheckScalingTest : public CheckTest {
  protected:
    void SetUp() override {
        CheckTest::SetUp();
        // The design, as the panel file has it.
        QFile file(QString::fromStdString(rte::FindDataFile("check.uir")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QUiLoader loader;
        const std::unique_ptr<QWidget> design(loader.load(&file));
        ASSERT_TRUE(design);
        panelSize_ = design->size();
        // Direct children only, because geometry() is relative to the parent and ToWindow expects
        // panel coordinates.
        for (QWidget *w : design->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            design_[w->objectName()] = w->geometry();
        check::OpenCheck();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window()));
    }
    static QWidget *Window() { return rte::PanelWidget(check::check_panel); }
    void ResizeTo(QSize size) {
        Window()->resize(size);
        testenv::Settle();
        ASSERT_EQ(Window()->size(), size);
    }
    // The smaller ratio decides the scale and the other direction is centred. At 900x900 the
    // 1130x640 design gets 900/1130, about 0.796, so it is some 510 high with a margin of about
    // 195 above and below.
    QRectF ToWindow(QRect design) const {
        const double scale = std::min(double(Window()->width()) / panelSize_.width(),
                                      double(Window()->height()) / panelSize_.height());
        const QPointF margin((Window()->width() - panelSize_.width() * scale) / 2,
                             (Window()->height() - panelSize_.height() * scale) / 2);
        // QRect's bottomRight() is the last pixel inside, one short of the true edge, hence the
        // added (1, 1).
        return {margin + QPointF(design.topLeft()) * scale,
                margin + QPointF(design.bottomRight() + QPoint(1, 1)) * scale};
    }
    QSize panelSize_;
    std::map<QString, QRect> design_;
};

TEST_F(CheckScalingTest, EveryControlKeepsItsPlaceAtEverySize) {
    ASSERT_EQ(panelSize_, QSize(1130, 640));
    for (QSize size : Sizes) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        ResizeTo(size);
        for (QWidget *w : Window()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            SCOPED_TRACE(w->objectName().toStdString());
            ASSERT_TRUE(design_.count(w->objectName()));
            const QRectF expected = ToWindow(design_.at(w->objectName()));
            EXPECT_TRUE(Window()->rect().contains(w->geometry()));
            // One pixel of leeway, since widgets sit on whole pixels and the scaled places do not.
            EXPECT_NEAR(w->geometry().left(), expected.left(), 1);
            EXPECT_NEAR(w->geometry().top(), expected.top(), 1);
            // A line the program writes fits its text.
            if (qobject_cast<QLabel *>(w) && w->property("ctrlId").isValid()) continue;
            EXPECT_NEAR(w->geometry().right() + 1, expected.right(), 1);
            EXPECT_NEAR(w->geometry().bottom() + 1, expected.bottom(), 1);
        }
    }
}

// RESET COUNTS and a line of the list, clicked where the scaled window shows
// them, do what they do at the panel's own size.
TEST_F(CheckScalingTest, ClicksLandWhereTheScaledWindowShowsTheControls) {
    // Two active rows whose circles overlap give the list a line at index 1 to click.
    Enter(panel::id::EditMaxcolNo, 2);
    EditRow(0, {1000, 1000, 100, 1000, 100});
    EditRow(1, {1100, 1000, 100, 1000, 100});
    QWidget *reset = rte::CtrlWidget(check::check_panel, cid::CheckReset);
    for (QSize size : Sizes) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        ResizeTo(size);
        // Without a fresh reading the total would already be 0 and the check would pass even if
        // the click missed.
        check::SensorCounts().Add(3);
        const QPointF at = ToWindow(design_.at(reset->objectName())).center();
        // Sent to the window and not to the button, so Qt has to find the control under that
        // point; a misplaced button would not be hit.
        QTest::mouseClick(Window()->windowHandle(), Qt::LeftButton, {}, at.toPoint());
        testenv::Settle();
        EXPECT_EQ(check::SensorCounts().SinceGoTotal(), 0);

        // Clears the selection left by the round before, so index 1 can only come from this click.
        rte::SetCtrlIndex(check::check_panel, cid::CheckLines, -1);
        QListWidget *list = List();
        const QPoint line =
            list->viewport()->mapTo(Window(), list->visualItemRect(list->item(1)).center());
        QTest::mouseClick(Window()->windowHandle(), Qt::LeftButton, {}, line);
        testenv::Settle();
        int index = -1;
        rte::GetCtrlIndex(check::check_panel, cid::CheckLines, &index);
        EXPECT_EQ(index, 1);
    }
}

} // namespace

// The panel shown at any window size: one picture, scaled and centred, that
// the operator works as at the panel's own size and the program addresses in
// the panel's pixels and points. The checks hold at any device pixel ratio;
// CTest runs them once more with QT_SCALE_FACTOR=2.
#include "app/routing.h"
#include "panel/globals.h"
#include "panel/ids.h"
#include "rte/graph.h"
#include "rte/graph_widget.h"
#include "rte/panel.h"
#include "rte/scaling.h"
#include "rte/utility.h"
#include "tests/support/test_env.h"
#include "view/groups.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFile>
#include <QRegularExpression>
#include <QScreen>
#include <QSpinBox>
#include <QStyleOption>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <map>
#include <set>

using namespace varnik;
using namespace varnik::rte;
namespace id = panel::id;

namespace {

struct StartCase {
    QSize room;
    QSize expected;
};

// The panel file's size when it fits; else the largest size in its
// proportions, never beyond the room in either direction.
TEST(StartSize, FitsTheRoomInThePanelsProportions) {
    const QSize panel(1270, 760);
    const StartCase cases[] = {
        {{1904, 1032}, {1270, 760}}, // 1920x1080 less the frame
        {{1270, 760}, {1270, 760}},  // exactly
        {{1264, 752}, {1256, 752}},  // 1280x800: the height decides
        {{1350, 720}, {1203, 720}},  // 1366x768
        {{1008, 720}, {1008, 603}},  // 1024x768: the width decides
        {{1269, 5000}, {1269, 759}}, // one pixel too narrow
    };
    for (const StartCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.room.width() << "x" << c.room.height());
        EXPECT_EQ(detail::StartSize(panel, c.room), c.expected);
    }
}

// Every event a callback of the panel file receives, by control id.
std::vector<std::pair<int, int>> events;

int RecordControl(int, int control, int event, void *, int, int) {
    events.emplace_back(control, event);
    return 0;
}

int RecordPanel(int, int event, void *, int, int) {
    events.emplace_back(0, event);
    return 0;
}

// Binds every callback name that the panel file uses to the recorders.
void RecordEveryCallback() {
    static std::set<std::string> names;
    QFile file(QString::fromStdString(FindDataFile("VARNIKV10.uir")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    for (const auto &match : QRegularExpression("<string>(CBF_\\w+)</string>").globalMatch(text))
        names.insert(match.captured(1).toStdString());
    std::vector<CallbackEntry> table;
    for (const std::string &name : names)
        table.push_back(name == "CBF_P" ? CallbackEntry{name.c_str(), nullptr, &RecordPanel}
                                        : CallbackEntry{name.c_str(), &RecordControl});
    RegisterCallbacks(table);
}

const QSize Sizes[] = {{1024, 768},  {1280, 800}, {1366, 768}, {1920, 1080},
                       {3840, 2160}, {900, 900},  {1270, 760}};

class ScalingTest : public testenv::PanelTest {
  protected:
    void SetUp() override {
        events.clear();
        RecordEveryCallback();
        PanelTest::SetUp();
        // Not yet shown, the panel is at its own size: that is the design.
        panelSize_ = Window()->size();
        for (QWidget *w : Window()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            design_[w] = w->geometry();
    }
    void TearDown() override {
        PanelTest::TearDown();
        app::RegisterRouting();
    }

    static QWidget *Window() { return PanelWidget(panel::panel); }
    void Show() {
        DisplayPanel(panel::panel);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window()));
    }
    void ResizeTo(QSize size) {
        Window()->resize(size);
        testenv::Settle();
        ASSERT_EQ(Window()->size(), size);
    }

    // Where a point of the panel lies in the window at its present size.
    double Scale() const {
        return std::min(double(Window()->width()) / panelSize_.width(),
                        double(Window()->height()) / panelSize_.height());
    }
    QPointF ToWindow(QPointF design) const {
        const QPointF margin((Window()->width() - panelSize_.width() * Scale()) / 2,
                             (Window()->height() - panelSize_.height() * Scale()) / 2);
        return margin + design * Scale();
    }
    QRectF ToWindow(QRect design) const {
        return {ToWindow(QPointF(design.topLeft())),
                ToWindow(QPointF(design.bottomRight() + QPoint(1, 1)))};
    }
    void ClickAt(QPointF at, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(Window()->windowHandle(), button, {}, at.toPoint());
        testenv::Settle();
    }

    QSize panelSize_;
    std::map<QWidget *, QRect> design_;
};

TEST_F(ScalingTest, FirstShowingFitsTheAvailableAreaInThePanelsProportions) {
    Show();
    const QRect available = Window()->screen()->availableGeometry();
    EXPECT_TRUE(available.contains(Window()->frameGeometry()))
        << available.width() << "x" << available.height();
    EXPECT_LE(Window()->width(), panelSize_.width());
    EXPECT_NEAR(double(Window()->width()) / Window()->height(),
                double(panelSize_.width()) / panelSize_.height(), 0.01);
}

// Each control stays in the panel's proportions, wholly inside the window,
// with even margins where the window's shape differs; back at the panel's
// size every control is exactly where the panel file puts it. Resizing
// raises no event.
TEST_F(ScalingTest, EveryControlKeepsItsPlaceAtEverySize) {
    Show();
    for (QSize size : Sizes) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        ResizeTo(size);
        for (const auto &[w, design] : design_) {
            SCOPED_TRACE(w->objectName().toStdString());
            const QRectF expected = ToWindow(design);
            const QRect actual = w->geometry();
            EXPECT_TRUE(Window()->rect().contains(actual));
            EXPECT_NEAR(actual.left(), expected.left(), 1);
            EXPECT_NEAR(actual.top(), expected.top(), 1);
            if (w->objectName().isEmpty()) continue; // a run-time text line fits its text
            EXPECT_NEAR(actual.right() + 1, expected.right(), 1);
            EXPECT_NEAR(actual.bottom() + 1, expected.bottom(), 1);
        }
    }
    for (const auto &[w, design] : design_)
        EXPECT_EQ(w->geometry(), design) << w->objectName().toStdString();
    EXPECT_TRUE(events.empty());
}

// The line beside STATUS wraps its words: a short text does not shrink it and
// a long one flows onto its second line instead of past the window's edge.
TEST_F(ScalingTest, AWrappingLabelKeepsItsBoxWhateverItsText) {
    Show();
    QWidget *line = CtrlWidget(panel::panel, id::DispTransfer);
    const std::string longText = std::string(40, 'x') + " " + std::string(200, 'y');
    for (QSize size : {QSize(1024, 768), panelSize_}) {
        ResizeTo(size);
        for (const std::string &text : {std::string("GET from RAM done 01:30:40"), longText}) {
            SCOPED_TRACE(text.substr(0, 20));
            SetCtrlVal(panel::panel, id::DispTransfer, text.c_str());
            const QRectF expected = ToWindow(design_.at(line));
            EXPECT_NEAR(line->geometry().left(), expected.left(), 1);
            EXPECT_NEAR(line->geometry().right() + 1, expected.right(), 1);
            EXPECT_NEAR(line->geometry().bottom() + 1, expected.bottom(), 1);
        }
    }
}

// Every button of both groups, clicked at its place in the scaled panel,
// raises its commit, and a right click there its right-click event; the
// switch between the groups is clicked at its box.
TEST_F(ScalingTest, ButtonsArePressedWhereTheScaledPanelShowsThem) {
    Show();
    for (QSize size : Sizes) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        ResizeTo(size);
        for (void (*group)() : {view::ParaVis, view::ParaInVis}) {
            group();
            for (auto *button : Window()->findChildren<QAbstractButton *>()) {
                const int control = button->property("ctrlId").toInt();
                if (!button->isVisible() || control == 0) continue;
                SCOPED_TRACE(button->objectName().toStdString());
                const QRect design = design_.at(button);
                const QPointF at = qobject_cast<QCheckBox *>(button)
                                       ? QPointF(design.left() + 8, design.center().y())
                                       : QRectF(design).center();
                events.clear();
                ClickAt(ToWindow(at));
                EXPECT_EQ(std::count(events.begin(), events.end(), std::pair(control, EventCommit)),
                          1);
                events.clear();
                ClickAt(ToWindow(at), Qt::RightButton); // the help popup's event
                EXPECT_EQ(events, (std::vector{std::pair(control, EventRightClick)}));
            }
        }
    }
}

// Every number field of both groups, SAMPLES among them, takes the keyboard
// focus when clicked at its place in the scaled panel, and keys typed there
// change its value.
TEST_F(ScalingTest, NumberFieldsAreClickedWhereTheScaledPanelShowsThem) {
    Show();
    QWidget *samples = CtrlWidget(panel::panel, id::EditSamples);
    ASSERT_NE(qobject_cast<QSpinBox *>(samples), nullptr);
    for (QSize size : Sizes) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        ResizeTo(size);
        for (void (*group)() : {view::ParaVis, view::ParaInVis}) {
            group();
            for (auto *field : Window()->findChildren<QSpinBox *>()) {
                if (!field->isVisible()) continue;
                SCOPED_TRACE(field->objectName().toStdString());
                ClickAt(ToWindow(QRectF(design_.at(field)).center()));
                EXPECT_TRUE(field->hasFocus());
            }
        }
    }
    view::ParaInVis();
    ClickAt(ToWindow(QRectF(design_.at(samples)).center()));
    QTest::keyClick(samples, Qt::Key_Up);
    EXPECT_EQ(qobject_cast<QSpinBox *>(samples)->value(), 2);
}

struct PressCase {
    int graph;
    double min, max; // both axes
    QPointF data;
};

// A press on a graph at the scaled place of a data point moves cursor 1 to
// that point, on the X/Y plane and on the zoomed graph in front of it.
TEST_F(ScalingTest, PressOnAGraphMovesTheCursorToTheDataUnderIt) {
    const PressCase cases[] = {
        {id::GraphData1, 0, 4095, {1000, 2000}},
        {id::GraphData1, 0, 4095, {3500, 300}},
        {id::GraphData2, 1000, 1400, {1234.5, 1100}},
    };
    Show();
    for (const PressCase &c : cases) {
        SetCtrlAttribute(panel::panel, c.graph, AttrZPlanePosition, 0);
        SetAxisScalingMode(panel::panel, c.graph, XAxis, ScaleManual, c.min, c.max);
        SetAxisScalingMode(panel::panel, c.graph, YAxis, ScaleManual, c.min, c.max);
        auto *graph = qobject_cast<GraphWidget *>(CtrlWidget(panel::panel, c.graph));
        ResizeTo(panelSize_);
        const QPointF design = graph->mapTo(Window(), graph->Map().ToPixel(c.data.x(), c.data.y()));
        for (QSize size : Sizes) {
            SCOPED_TRACE(testing::Message()
                         << c.graph << " at " << size.width() << "x" << size.height() << ", "
                         << c.data.x() << "," << c.data.y());
            ResizeTo(size);
            SetGraphCursor(panel::panel, c.graph, 1, c.min, c.min);
            events.clear();
            ClickAt(ToWindow(design));
            double x = 0, y = 0;
            GetGraphCursor(panel::panel, c.graph, 1, &x, &y);
            // Within the few pixels by which text in a scaled font may differ.
            EXPECT_NEAR(x, c.data.x(), 3 * graph->Map().XStep());
            EXPECT_NEAR(y, c.data.y(), 3 * graph->Map().YStep());
            EXPECT_EQ(events, (std::vector{std::pair(c.graph, EventValueChanged)}));
        }
    }
}

// What the program sets and reads is in the panel's pixels and points at any
// scale; controls it makes at run time scale with the rest and lie in front.
TEST_F(ScalingTest, ProgramWorksInThePanelsUnitsAtAnyScale) {
    Show();
    ResizeTo({1024, 768});
    SetCtrlAttribute(panel::panel, id::LogoPicture, AttrTop, 10);
    SetCtrlAttribute(panel::panel, id::LogoPicture, AttrLeft, 700);
    const int line = NewCtrl(panel::panel, CtrlTextMsg, "", 30, 400);
    SetCtrlAttribute(panel::panel, line, AttrTextPointSize, 20);
    SetCtrlVal(panel::panel, line, "a line made at run time");
    QWidget *text = CtrlWidget(panel::panel, line);

    for (QSize size : {QSize(1024, 768), QSize(3840, 2160), QSize(1270, 760)}) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        ResizeTo(size);
        int top = 0, left = 0, points = 0;
        GetCtrlAttribute(panel::panel, id::LogoPicture, AttrTop, &top);
        GetCtrlAttribute(panel::panel, id::LogoPicture, AttrLeft, &left);
        GetCtrlAttribute(panel::panel, line, AttrTextPointSize, &points);
        EXPECT_EQ(QPoint(left, top), QPoint(700, 10));
        EXPECT_EQ(points, 20);
        const QPointF logo = ToWindow(QPointF(700, 10));
        EXPECT_NEAR(CtrlWidget(panel::panel, id::LogoPicture)->x(), logo.x(), 1);
        EXPECT_NEAR(CtrlWidget(panel::panel, id::LogoPicture)->y(), logo.y(), 1);
        const QPointF at = ToWindow(QPointF(400, 30));
        EXPECT_NEAR(text->x(), at.x(), 1);
        EXPECT_NEAR(text->y(), at.y(), 1);
        EXPECT_NEAR(text->font().pointSizeF(), 20 * Scale(), 0.01);
        EXPECT_TRUE(Window()->rect().contains(text->geometry()));
        EXPECT_EQ(Window()->childAt(text->geometry().center()), text);
    }
    EXPECT_EQ(CtrlWidget(panel::panel, id::LogoPicture)->pos(), QPoint(700, 10));
    EXPECT_EQ(text->pos(), QPoint(400, 30));
}

// What the style draws in its own pixels grows and shrinks with the panel:
// the box of the group switch, the handle of the power slider.
TEST_F(ScalingTest, CheckBoxesAndSlidersScaleWithThePanel) {
    auto *box = CtrlWidget(panel::panel, id::ParaVisible);
    auto *slider = CtrlWidget(panel::panel, id::SlidePower);
    auto sizes = [&] {
        QStyleOptionButton button;
        button.initFrom(box);
        QStyleOption handle; // asked for with the option alone, as styles do
        handle.initFrom(slider);
        handle.styleObject = slider;
        return QSizeF(
            box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &button, box).width(),
            slider->style()->pixelMetric(QStyle::PM_SliderLength, &handle, nullptr));
    };
    Show();
    ResizeTo(panelSize_);
    const QSizeF design = sizes();
    for (QSize size : {QSize(1024, 768), QSize(3840, 2160)}) {
        ResizeTo(size);
        EXPECT_NEAR(sizes().width(), design.width() * Scale(), 1);
        EXPECT_NEAR(sizes().height(), design.height() * Scale(), 1);
    }
}

// The colour plane ends at the boundary line, above which the plot area is
// white. Painted for the screen's pixels, that edge moves from one row of
// device pixels to the next; a plane painted at a coarser resolution and
// enlarged would repeat it on the rows that make up one of its pixels.
TEST_F(ScalingTest, ColourPlaneIsPaintedForTheScreensPixels) {
    Show();
    ResizeTo({1366, 768});
    auto *graph = qobject_cast<GraphWidget *>(CtrlWidget(panel::panel, id::GraphData1));
    DeleteGraphPlot(panel::panel, id::GraphData1, AllPlots, DrawNow);
    SetGraphCursor(panel::panel, id::GraphData1, 1, 0, 0); // out of the way
    const QImage image = graph->grab().toImage();
    const double ratio = image.devicePixelRatio();
    EXPECT_EQ(ratio, graph->devicePixelRatioF());
    const QRect area = graph->Map().Area();
    const int left = int(area.left() * ratio), right = int((area.right() + 1) * ratio);
    auto edge = [&](int row) { // the first white device pixel of the row
        for (int col = left + 2; col < right; ++col)
            if ((image.pixel(col, row) & 0xFFFFFF) == 0xFFFFFF) return col;
        return right;
    };
    int moves = 0, pairs = 0;
    for (int row = int((area.top() + 20) * ratio); row < (area.bottom() - 20) * ratio; row += 2) {
        ++pairs;
        moves += edge(row) != edge(row + 1);
    }
    EXPECT_GT(moves, pairs / 2);
}

} // namespace

// Operator actions raise events; values written by the program raise none.
// A wheel turn or a key reaches only the control the operator picked.
#include "app/routing.h"
#include "app/startup.h"
#include "link/image.h"
#include "panel/connection.h"
#include "panel/globals.h"
#include "panel/ids.h"
#include "rte/graph.h"
#include "rte/panel.h"
#include "tests/support/test_env.h"

#include <QApplication>
#include <QComboBox>
#include <QSpinBox>
#include <QTest>
#include <QWheelEvent>
#include <vector>

using namespace varnik;
using namespace varnik::rte;
namespace id = panel::id;

namespace {

// Event codes in the order they were raised, from whichever control has the recorder. SetUp
// empties it, and tests clear it again before the step they want to judge.
std::vector<int> seen;

int Record(int, int, int event, void *, int, int) {
    seen.push_back(event);
    return 0;
}

// Puts a recorder in place of the program's own callbacks for six controls, so a test sees which
// events an action raises without the program acting on them.
class EventsTest : public testenv::PanelTest {
  protected:
    // The recorders are registered before the base SetUp, so they are already in place when the
    // panel is set up. The test of help-only inputs relies on the same order when it swaps the
    // callbacks back.
    void SetUp() override {
        seen.clear();
        const CallbackEntry recorders[] = {{"CBF_SelectFILE", &Record},  {"CBF_EditHold", &Record},
                                           {"CBF_EditConnect", &Record}, {"CBF_Evalmode", &Record},
                                           {"CBF_SlidePower", &Record},  {"CBF_DispRED", &Record}};
        RegisterCallbacks(recorders);
        PanelTest::SetUp();
    }
    // The registrations outlive the panel, so the program's routing is put back for tests that run
    // later in the same process.
    void TearDown() override {
        PanelTest::TearDown();
        app::RegisterRouting();
    }
};

TEST_F(EventsTest, ProgramWritesRaiseNoEvent) {
    SetCtrlVal(panel::panel, id::SelectFILE, 1);
    SetCtrlVal(panel::panel, id::EditHold, 7);
    // Events are looked for only after Settle, so one that was raised late would be noticed too.
    testenv::Settle();
    EXPECT_TRUE(seen.empty());
}

// The vectors are compared whole, so a repeated event or a Commit before the ValueChanged fails
// the test as surely as a lacking one.
TEST_F(EventsTest, OperatorActionsRaiseValueChangedThenCommit) {
    QTest::mouseClick(CtrlWidget(panel::panel, id::SelectFILE), Qt::LeftButton);
    EXPECT_EQ(seen, (std::vector<int>{EventValueChanged, EventCommit}));
    seen.clear();
    auto *hold = qobject_cast<QSpinBox *>(CtrlWidget(panel::panel, id::EditHold));
    // stepBy is what QSpinBox itself runs for its arrows and keys, so it stands for the operator.
    // The field starts at 0 and the step leaves it at 1.
    hold->stepBy(1);
    EXPECT_EQ(seen, (std::vector<int>{EventValueChanged, EventCommit}));
    int value = 0;
    GetCtrlVal(panel::panel, id::EditHold, &value);
    EXPECT_EQ(value, 1);
}

TEST_F(EventsTest, CommitOnHelpOnlyInputChangesNoGlobal) {
    // This test needs the program's real callbacks instead of the recorders, so it registers them
    // and then sets the panel up afresh. It calls PanelTest::SetUp directly, because
    // EventsTest::SetUp would register the recorders again.
    app::RegisterRouting();
    PanelTest::TearDown();
    PanelTest::SetUp();
    const uint16_t before = panel::conn.average;
    qobject_cast<QSpinBox *>(CtrlWidget(panel::panel, id::EditAverage))->stepBy(5);
    auto *trigger = qobject_cast<QComboBox *>(CtrlWidget(panel::panel, id::EditTrigger));
    trigger->setCurrentIndex(1);
    // QComboBox emits activated only when the user picks an item, not on setCurrentIndex, so the
    // signal is sent by hand to complete the operator's choice.
    emit trigger->activated(1);
    EXPECT_EQ(panel::conn.average, before);
    EXPECT_EQ(panel::conn.trigger, 0);
}

TEST_F(EventsTest, ValuesKeepTheirControlsRange) {
    // 65535 is the largest value a uint16_t holds, so the field must take the whole 16-bit range
    // without cutting it or turning it negative.
    SetCtrlVal(panel::panel, id::EditHold, 65535);
    uint16_t hold = 0;
    GetCtrlVal(panel::panel, id::EditHold, &hold);
    EXPECT_EQ(hold, 65535);
    EXPECT_LT(SetCtrlVal(panel::panel, 999, 1), 0); // no such control
}

// The wheel and the keys reach only the control the operator picked, on the
// panel as it is shown.
class FocusTest : public EventsTest {
  protected:
    // Qt gives a widget the keyboard focus only while its window is active, so the tests must not
    // start before the shown panel is.
    void SetUp() override {
        EventsTest::SetUp();
        DisplayPanel(panel::panel);
        ASSERT_TRUE(QTest::qWaitForWindowActive(PanelWidget(panel::panel)));
    }
    static int Value(int control) {
        int v = 0;
        GetCtrlVal(panel::panel, control, &v);
        return v;
    }
    // One notch up, delivered where the pointer rests.
    static void TurnWheel(QWidget *w) {
        // The event goes straight to the widget and is handled before sendEvent returns, so the
        // value can be read at once. Qt counts wheel angles in eighths of a degree: 120 is 15
        // degrees, one notch of a usual mouse.
        const QPointF centre = QRectF(w->rect()).center();
        QWheelEvent turn(centre, w->mapToGlobal(centre), {}, {0, 120}, Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &turn);
    }
    static QPointF Cursor() {
        double x = 0, y = 0;
        GetGraphCursor(panel::panel, id::GraphData2, 1, &x, &y);
        return {x, y};
    }
};

TEST_F(FocusTest, WheelChangesOnlyTheControlThatHasTheKeyboardFocus) {
    struct Case {
        int control;
        int start; // with room to move up
    };
    // No control has the focus before the operator picks one.
    EXPECT_EQ(QApplication::focusWidget(), PanelWidget(panel::panel));
    for (const Case c : {Case{id::EditConnect, 2}, Case{id::Evalmode, 1}, Case{id::EditHold, 5},
                         Case{id::SlidePower, 500}}) {
        QWidget *w = CtrlWidget(panel::panel, c.control);
        SCOPED_TRACE(w->objectName().toStdString());
        SetCtrlVal(panel::panel, c.control, c.start);
        // A turn neither hands the focus over, to the control or a part of it ...
        QList<QWidget *> parts = w->findChildren<QWidget *>();
        // findChildren leaves out the widget itself, so it is added. The children matter because a
        // spin box, for one, has a line edit inside that could take the focus on its own.
        parts.append(w);
        for (const QWidget *part : parts)
            EXPECT_NE(part->focusPolicy(), Qt::WheelFocus);
        // ... nor changes a control the operator did not pick.
        seen.clear();
        TurnWheel(w);
        EXPECT_EQ(Value(c.control), c.start);
        EXPECT_TRUE(seen.empty());
        // Clicked into or reached by Tab, the control takes the turn.
        w->setFocus(Qt::TabFocusReason);
        TurnWheel(w);
        // Only a change is asked for, not a rise: on an upward turn a combo box goes to the item
        // before, while a spin box counts up. The start values leave room both ways.
        EXPECT_NE(Value(c.control), c.start);
        EXPECT_FALSE(seen.empty());
        // Hands the focus back to the panel, so that the next control also begins without it.
        PanelWidget(panel::panel)->setFocus();
    }
}

TEST_F(FocusTest, ControlHiddenOrSentBackGivesUpTheFocusAndTakesNoKeys) {
    QWidget *graph = CtrlWidget(panel::panel, id::GraphData2);
    // The graph is brought to the front first, since one that lies at the back gives up the focus
    // and the later check would prove nothing.
    SetCtrlAttribute(panel::panel, id::GraphData2, AttrZPlanePosition, 0);
    graph->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(graph->hasFocus());
    SetCtrlAttribute(panel::panel, id::GraphData2, AttrZPlanePosition, 100);
    EXPECT_EQ(QApplication::focusWidget(), PanelWidget(panel::panel));
    const QPointF cursor = Cursor();
    // keyClick delivers the key to the graph although the focus has gone, so the graph itself has
    // to refuse it. The same holds for the hidden field below, where Key_Up would otherwise turn 0
    // into 1.
    QTest::keyClick(graph, Qt::Key_Left);
    EXPECT_EQ(Cursor(), cursor);

    QWidget *hold = CtrlWidget(panel::panel, id::EditHold);
    hold->setFocus(Qt::TabFocusReason);
    SetCtrlAttribute(panel::panel, id::EditHold, AttrVisible, 0);
    EXPECT_EQ(QApplication::focusWidget(), PanelWidget(panel::panel));
    QTest::keyClick(hold, Qt::Key_Up);
    EXPECT_EQ(Value(id::EditHold), 0);
    EXPECT_TRUE(seen.empty());
}

// Greyed, a full red bar is drawn in greys only, and a right click on it
// still asks for its help.
TEST_F(EventsTest, GreyedControlIsDrawnGreyAndStillTakesEvents) {
    QWidget *bar = CtrlWidget(panel::panel, id::DispRED);
    SetCtrlVal(panel::panel, id::DispRED, 4095);
    // Counts the pixels whose red, green and blue are not all equal. The picture is taken from the
    // panel, cut to the bar's place, so it shows the bar as it appears there with anything drawn
    // over it.
    auto colouredPixels = [&] {
        const QImage image = PanelWidget(panel::panel)->grab(bar->geometry()).toImage();
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                n += c.red() != c.green() || c.green() != c.blue();
            }
        return n;
    };
    // Without colour to begin with, finding none after greying would mean nothing.
    ASSERT_GT(colouredPixels(), 0);
    // Greyed first, then back to normal: the second round shows that the colour returns and that
    // the attribute reads back as 0.
    for (int greyed : {1, 0}) {
        SCOPED_TRACE(greyed);
        EXPECT_EQ(SetCtrlAttribute(panel::panel, id::DispRED, AttrGreyed, greyed), 0);
        int value = -1;
        GetCtrlAttribute(panel::panel, id::DispRED, AttrGreyed, &value);
        EXPECT_EQ(value, greyed);
        EXPECT_EQ(colouredPixels() == 0, greyed == 1);
        seen.clear();
        // Qt withholds mouse presses from a disabled widget, so this fails if greying a control
        // merely disables it.
        QTest::mouseClick(bar, Qt::RightButton);
        EXPECT_EQ(seen, std::vector<int>{EventRightClick});
    }
}

} // namespace

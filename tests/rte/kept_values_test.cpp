// A value a ring has no item for, or that lies outside a number field's or
// the slider's range, is shown, marked and read back unchanged until the
// operator picks or sets another.
#include "panel/globals.h"
#include "panel/ids.h"
#include "rte/panel.h"
#include "tests/support/test_env.h"

#include <QComboBox>
#include <QSlider>
#include <QSpinBox>

using namespace varnik;
using namespace varnik::rte;
namespace id = panel::id;

namespace {

// Reads controls both ways: Value gives what the program gets back, Shown the text or position the
// operator sees. A kept value must agree in both.
class KeptValuesTest : public testenv::PanelTest {
  protected:
    static int Value(int control) {
        int v = 0;
        GetCtrlVal(panel::panel, control, &v);
        return v;
    }
    static QWidget *Widget(int control) { return CtrlWidget(panel::panel, control); }
    // Null when the control is not a ring, which Shown uses to tell the kinds apart.
    static QComboBox *Ring(int control) { return qobject_cast<QComboBox *>(Widget(control)); }
    // Tries a ring, then a number field, and takes anything else for a slider, so it may be called
    // for these three kinds only.
    static QString Shown(int control) {
        if (QComboBox *ring = Ring(control)) return ring->currentText();
        if (auto *spin = qobject_cast<QSpinBox *>(Widget(control))) return spin->text();
        return QString::number(qobject_cast<QSlider *>(Widget(control))->value());
    }
    // A tooltip is the sign of a kept value; a control with an ordinary value has none.
    static bool Marked(int control) { return !Widget(control)->toolTip().isEmpty(); }
};

TEST_F(KeptValuesTest, ValuesBeyondItemsOrRangeAreShownMarkedAndReadBack) {
    struct Case {
        int control;
        int value;
        const char *shown;
        bool marked;
    };
    // The cases share one panel and their order counts. 9 and then 7 shows that the extra item is
    // exchanged, not added to; 16 and then 15, or 1001 and then 0, shows that a usual value takes
    // the mark away again.
    const Case cases[] = {
        {id::Evalmode, 9, "CODE 9", true},
        {id::Evalmode, 7, "CODE 7", true}, // replaces the extra item of 9
        {id::EditTrigger, 65535, "CODE 65535", true},
        {id::EditOutmode, 1, "BINARY", false},
        {id::EditPmod, 2, "DYN", false}, // every value but 0 is DYN
        {id::EditPmod, 1, "DYN", false},
        {id::EditMaxcolNo, 16, "16", true},
        {id::EditMaxcolNo, 15, "15", false},
        {id::SlidePower, 1001, "1001", true},
        {id::SlidePower, 0, "0", false},
    };
    const QPalette usual = Widget(id::EditMaxcolNo)->palette();
    for (const Case &c : cases) {
        SCOPED_TRACE(Widget(c.control)->objectName().toStdString() + " " + std::to_string(c.value));
        EXPECT_EQ(SetCtrlVal(panel::panel, c.control, c.value), 0);
        EXPECT_EQ(Value(c.control), c.value);
        EXPECT_EQ(Shown(c.control), c.shown);
        EXPECT_EQ(Marked(c.control), c.marked);
        if (c.marked) {
            EXPECT_TRUE(Widget(c.control)->toolTip().contains(QString::number(c.value)));
        }
    }
    EXPECT_EQ(Ring(id::Evalmode)->count(), 7); // six modes and CODE 7
    // The last value written to this field was 15, so the look and the limit that 16 had changed
    // must be back to what they were.
    EXPECT_EQ(Widget(id::EditMaxcolNo)->palette(), usual);
    EXPECT_EQ(qobject_cast<QSpinBox *>(Widget(id::EditMaxcolNo))->maximum(), 15);

    // 2 is one of the six modes, so a write by the program also removes the extra item, not just a
    // choice by the operator.
    SetCtrlVal(panel::panel, id::Evalmode, 2);
    EXPECT_EQ(Ring(id::Evalmode)->count(), 6);
    EXPECT_FALSE(Marked(id::Evalmode));
}

TEST_F(KeptValuesTest, OperatorsChoiceReplacesTheKeptValue) {
    SetCtrlVal(panel::panel, id::Evalmode, 9);
    Ring(id::Evalmode)->setCurrentIndex(1);
    EXPECT_EQ(Value(id::Evalmode), 1);
    EXPECT_EQ(Ring(id::Evalmode)->count(), 6);
    EXPECT_FALSE(Marked(id::Evalmode));

    // DYN stands for every value but 0. The 2 is kept while it is only shown, but picking OFF's
    // place at index 0 and then DYN again gives 1, DYN's own value, and not the old 2.
    SetCtrlVal(panel::panel, id::EditPmod, 2);
    Ring(id::EditPmod)->setCurrentIndex(0);
    EXPECT_EQ(Value(id::EditPmod), 0);
    Ring(id::EditPmod)->setCurrentIndex(1);
    EXPECT_EQ(Value(id::EditPmod), 1);

    auto *maxcol = qobject_cast<QSpinBox *>(Widget(id::EditMaxcolNo));
    SetCtrlVal(panel::panel, id::EditMaxcolNo, 20);
    // From 20 the step leads to 19, not down to 15: while a value beyond the range is kept, the
    // limit is wide enough for the operator to step from it.
    maxcol->stepBy(-1); // still beyond the usual range
    EXPECT_EQ(Value(id::EditMaxcolNo), 19);
    EXPECT_TRUE(Marked(id::EditMaxcolNo));
    // 3 is within the usual range, which brings back the limit of 15 and ends the marking.
    maxcol->setValue(3);
    EXPECT_EQ(Value(id::EditMaxcolNo), 3);
    EXPECT_EQ(maxcol->maximum(), 15);
    EXPECT_FALSE(Marked(id::EditMaxcolNo));

    auto *power = qobject_cast<QSlider *>(Widget(id::SlidePower));
    SetCtrlVal(panel::panel, id::SlidePower, 2000);
    // The slider follows the same rule: 2000 is kept until 900 is set, and then the limit is 1000
    // again.
    power->setValue(900);
    EXPECT_EQ(Value(id::SlidePower), 900);
    EXPECT_EQ(power->maximum(), 1000);
    EXPECT_FALSE(Marked(id::SlidePower));
}

} // namespace

// Teach table cells that no measured colour can reach are marked, with the
// reason as their tooltip, whoever wrote the value.
#include "panel/help_texts.h"
#include "teach/teach_in.h"
#include "tests/teach/teach_fixture.h"
#include "view/eval_modes.h"

#include <QTableWidget>

using namespace varnik;
using namespace varnik::teach;
using teachtest::TeachTest;
using varnik::rte::SetCtrlVal;

namespace {

class CellMarksTest : public TeachTest {
  protected:
    static QTableWidgetItem *Item(int row, int word) {
        auto *table =
            qobject_cast<QTableWidget *>(rte::CtrlWidget(panel::panel, panel::id::TeachTable));
        return table->item(row, word);
    }
    static bool Marked(int row, int word) {
        return Item(row, word)->background().color() == QColor(QRgb(rte::MarkedCellColor));
    }
};

TEST_F(CellMarksTest, ValuesOutsideThePlaneAreMarkedWithTheReason) {
    struct Case {
        int word;
        int value;
        const char *reason; // null: not marked
    };
    const Case cases[] = {
        {X, 4096, panel::TipCellOutsidePlane},
        {Y, 65535, panel::TipCellOutsidePlane},
        {INT, 4096, panel::TipCellOutsideIntensity},
        {X, 4095, nullptr},
        {Y, 0, nullptr},
        {CTO, 5000, nullptr},
        {ITO, 65535, nullptr},
    };
    for (int row = 0; row < 7; ++row) {
        const Case &c = cases[row];
        SCOPED_TRACE(testing::Message() << "word " << c.word << " = " << c.value);
        SetCell(row, c.word, c.value);
        EXPECT_EQ(Marked(row, c.word), c.reason != nullptr);
        EXPECT_EQ(Item(row, c.word)->toolTip().toStdString(), c.reason ? c.reason : "");
    }
    ResetTable();
    for (int row = 0; row < 7; ++row) {
        EXPECT_FALSE(Marked(row, cases[row].word)) << "row " << row;
        EXPECT_TRUE(Item(row, cases[row].word)->toolTip().isEmpty());
    }
}

// Every colour lies on or below X + Y = 4095: beyond it both cells are marked,
// whichever of them was written last; UL and LL of the contrast modes are no
// point of the plane.
TEST_F(CellMarksTest, PointsBeyondTheBoundaryLineAreMarked) {
    const struct {
        int evalmode, x, y;
        bool marked;
    } cases[] = {
        {0, 3000, 1095, false}, {0, 3000, 1096, true},  {5, 4095, 1, true},
        {1, 0, 4095, false},    {2, 4095, 3795, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.evalmode << ": " << c.x << ", " << c.y);
        SetCtrlVal(panel::panel, panel::id::Evalmode, c.evalmode);
        view::InitEval();
        SetCell(3, Y, c.y);
        SetCell(3, X, c.x);
        for (int word : {X, Y}) {
            EXPECT_EQ(Marked(3, word), c.marked);
            EXPECT_EQ(Item(3, word)->toolTip().toStdString(),
                      c.marked ? panel::TipCellBeyondBoundary : "");
        }
    }
    SetCtrlVal(panel::panel, panel::id::Evalmode, 0);
    view::InitEval();
    SetCell(3, X, 4000);
    SetCell(3, Y, 3000);
    ASSERT_TRUE(Marked(3, X));
    SetCtrlVal(panel::panel, panel::id::Evalmode, 2);
    view::InitEval();
    EXPECT_FALSE(Marked(3, X)) << "a change of mode checks the cells again";
}

} // namespace

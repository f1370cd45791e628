// Teach table cells that no measured colour can reach are marked, with the
// reason as their tooltip, whoever wrote the value; the cells of a row taught
// from a run of readings tell its spread, and a tolerance below 3 × the
// spread is marked.
#include "panel/connection.h"
#include "panel/help_texts.h"
#include "teach/row_spread.h"
#include "teach/table_undo.h"
#include "teach/teach_in.h"
#include "teach/teach_run.h"
#include "tests/teach/teach_fixture.h"
#include "view/eval_modes.h"
#include "view/groups.h"

#include <QApplication>
#include <QSpinBox>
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
    static std::string Tip(int row, int word) { return Item(row, word)->toolTip().toStdString(); }
    static void SetMode(int evalmode) {
        SetCtrlVal(panel::panel, panel::id::Evalmode, evalmode);
        view::InitEval();
    }
    // Row 3 as a run of 20 readings taught it: the spreads of the example in the help.
    static void TeachRow3(const teachtest::Row &cells) {
        SetCellRow(3, cells);
        KeepSpread(3, {20, "10:42:07", 7.3, 12.0, 5.2});
        rte::RecheckTableCells(panel::panel, panel::id::TeachTable);
    }
    // Types a value into a cell and enters it, as the operator does.
    static void TypeCell(int row, int word, int value) {
        auto *table =
            qobject_cast<QTableWidget *>(rte::CtrlWidget(panel::panel, panel::id::TeachTable));
        table->setCurrentCell(row, word);
        table->editItem(table->currentItem());
        auto *editor = qobject_cast<QSpinBox *>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        editor->setValue(value);
        QTest::keyClick(editor, Qt::Key_Return);
        testenv::Settle();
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

#define RUN_TEXT "20 readings at 10:42:07, spread 7.3 (X/Y), 12.0 (INT)"

TEST_F(CellMarksTest, RowTaughtFromARunTellsItsSpreadAndMarksTooSmallTolerances) {
    const std::string xy = RUN_TEXT "; 3 \u00d7 spread 22, tolerance 100";
    const std::string band = RUN_TEXT "; 3 \u00d7 spread 36, tolerance 100";
    const std::string xyOnly =
        "20 readings at 10:42:07, spread 7.3 (X/Y); 3 \u00d7 spread 22, tolerance 40";
    const std::string raw =
        "20 readings at 10:42:07, spread 5.2 (GREEN); 3 \u00d7 spread 16, half width 150";
    const std::string radius =
        "radius 21 is below 3 \u00d7 spread 22: parts of this colour will be missed";
    const std::string intensity =
        "intensity tolerance 35 is below 3 \u00d7 spread 36: parts of this colour will be missed";
    const struct {
        const char *name;
        int evalmode;
        teachtest::Row row;
        std::array<std::string, 5> tips;
        int marked; // the marked column, -1 none
    } cases[] = {
        {"colour", 0, {1000, 1000, 100, 800, 100}, {xy, xy, xy, band, band}, -1},
        {"radius 22 holds the spread", 5, {1000, 1000, 22, 800, 36}, {}, -1},
        {"radius below", 0, {1000, 1000, 21, 800, 100}, {}, CTO},
        {"intensity band below", 5, {1000, 1000, 100, 800, 35}, {}, ITO},
        {"X/Y mode: INT and ITO tell nothing",
         1,
         {1000, 1000, 40, 800, 1},
         {xyOnly, xyOnly, xyOnly, "", ""},
         -1},
        {"contrast G: UL and LL", 3, {2150, 1850, 1, 1, 1}, {raw, raw, "", "", ""}, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SetMode(c.evalmode);
        TeachRow3(c.row);
        for (int word = X; word <= ITO; ++word) {
            EXPECT_EQ(Marked(3, word), word == c.marked) << word;
            if (word == c.marked) {
                EXPECT_EQ(Tip(3, word), word == CTO ? radius : intensity);
            } else if (!c.tips[0].empty()) {
                EXPECT_EQ(Tip(3, word), c.tips[word]) << word;
            }
        }
        EXPECT_TRUE(Tip(2, X).empty()) << "rows without a run say nothing";
    }
    SetMode(0);
    TeachRow3({4096, 1000, 21, 800, 100});
    EXPECT_EQ(Tip(3, X), panel::TipCellOutsidePlane) << "a value no colour reaches comes first";
}

// An edit of the row's CTO keeps its spread, which then marks it; an edit of
// X or Y, typed or undone, forgets it; so do a teach-in of the row and RESET
// TABLE.
TEST_F(CellMarksTest, SpreadGoesWithTheRowsColour) {
    QWidget *window = rte::PanelWidget(panel::panel);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    view::ParaInVis();
    SetMode(0);
    TeachRow3({1000, 1000, 100, 800, 100});

    TypeCell(3, CTO, 21);
    EXPECT_TRUE(Marked(3, CTO));
    EXPECT_NE(SpreadOf(3), nullptr);
    TypeCell(3, Y, 1001);
    EXPECT_EQ(SpreadOf(3), nullptr);
    EXPECT_FALSE(Marked(3, CTO));
    EXPECT_TRUE(Tip(3, X).empty());

    {
        const TableStep step("AUTO ADJUST");
        SetCell(3, X, 1500);
    }
    TeachRow3({1500, 1000, 21, 800, 100});
    UndoTableStep();
    EXPECT_EQ(SpreadOf(3), nullptr) << "the undo moved X";
    EXPECT_FALSE(Marked(3, CTO));

    panel::conn.measured = true;
    TeachRow3({1000, 1000, 21, 800, 100});
    SetCtrlVal(panel::panel, panel::id::EditNo, 3);
    Click(panel::id::ButtonTeachDataTo); // SAMPLES 1
    EXPECT_EQ(SpreadOf(3), nullptr);

    TeachRow3({1000, 1000, 21, 800, 100});
    Click(panel::id::ButtonResetTable);
    EXPECT_EQ(SpreadOf(3), nullptr);
    EXPECT_FALSE(Marked(3, CTO));
}

} // namespace

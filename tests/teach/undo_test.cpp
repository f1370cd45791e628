// Ctrl+Z undoes what a button or a transfer did to the teach table, Ctrl+Shift+Z
// redoes it; the transfer line names the step, and circles on show follow.
#include "link/image.h"
#include "panel/connection.h"
#include "panel/globals.h"
#include "teach/circles.h"
#include "teach/table_undo.h"
#include "tests/teach/teach_fixture.h"

#include <QApplication>

using namespace varnik;
using teachtest::Row;
using varnik::rte::SetCtrlVal;
namespace id = panel::id;

namespace {

class UndoTest : public teachtest::TeachTest {
  protected:
    void SetUp() override {
        TeachTest::SetUp();
        panel::conn.measured = true;
        SetCtrlVal(panel::panel, id::Evalmode, 0);
        QWidget *window = rte::PanelWidget(panel::panel);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    // The keys as the operator presses them on the panel.
    static void Key(Qt::KeyboardModifiers modifiers) {
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : rte::PanelWidget(panel::panel), Qt::Key_Z, modifiers);
    }
    static void Undo() { Key(Qt::ControlModifier); }
    static void Redo() { Key(Qt::ControlModifier | Qt::ShiftModifier); }
    static std::vector<Row> Table() {
        std::vector<Row> rows;
        for (int row = 0; row < teach::TableRows; ++row)
            rows.push_back(CellRow(row));
        return rows;
    }
    static double RadiusDrawn(int graph, int row) {
        const auto shapes = Shapes(graph);
        return (shapes.at(1 + 3 * row).x2 - shapes.at(1 + 3 * row).x1) / 2;
    }
};

TEST_F(UndoTest, ResetTableIsUndoneAndRedone) {
    for (int row = 0; row < 5; ++row)
        SetCellRow(row, {1000 + row, 2000 - row, 100, 800, 100});
    const std::vector<Row> taught = Table();
    teach::ApplyFromAll(); // the circles are on show
    panel::conn.poll = 1;

    Click(id::ButtonResetTable);
    EXPECT_EQ(CellRow(2), (Row{1, 1, 1, 1, 1}));
    EXPECT_EQ(RadiusDrawn(id::GraphData1, 2), 1.0) << "the circles follow the reset";

    Undo();
    EXPECT_EQ(Table(), taught);
    EXPECT_EQ(testenv::TransferNoteText(), "undone: RESET TABLE");
    EXPECT_EQ(RadiusDrawn(id::GraphData1, 2), 100.0) << "and the undo";
    EXPECT_EQ(panel::conn.poll, 1) << "polling goes on";

    Redo();
    EXPECT_EQ(CellRow(2), (Row{1, 1, 1, 1, 1}));
    EXPECT_EQ(testenv::TransferNoteText(), "redone: RESET TABLE");
    Undo();
    Undo();
    EXPECT_EQ(testenv::TransferNoteText(), "nothing to undo");
    EXPECT_EQ(Table(), taught);
}

// Teach-in, the adjustment and a contrast teach-in are steps too; at least
// the last 20 come back, newest first, No.: with the table, and a new step
// ends the redo.
TEST_F(UndoTest, TwentyStepsOfEveryKindComeBackInTurn) {
    std::vector<std::pair<std::vector<Row>, int>> before; // the table and No.:
    const auto now = [] { return std::pair(Table(), Value(id::EditNo)); };
    SetCtrlVal(panel::panel, id::RadioInc, 1);
    for (int step = 0; step < 22; ++step) {
        SetCtrlVal(panel::panel, id::EditNo, step % 15);
        before.push_back(now());
        panel::conn.dataX = static_cast<uint16_t>(100 + step), panel::conn.dataY = 200,
        panel::conn.dataINT = 300;
        Click(id::ButtonTeachDataTo);
    }
    SetCtrlVal(panel::panel, id::EditMaxcolNo, 3);
    before.push_back(now());
    Click(id::AutoAdjust);
    SetCtrlVal(panel::panel, id::Evalmode, 2);
    before.push_back(now());
    Click(id::ButtonTeachDataTo);
    ASSERT_NE(now(), before.back());

    const char *names[] = {"TEACH DATA TO", "AUTO ADJUST"};
    for (size_t i = before.size(); i-- > 0;) {
        Undo();
        ASSERT_EQ(now(), before[i]) << "step " << i;
        EXPECT_EQ(testenv::TransferNoteText(),
                  std::string("undone: ") + (i == before.size() - 2 ? names[1] : names[0]));
    }
    Redo();
    EXPECT_EQ(now(), before[1]);
    Click(id::ButtonResetTable);
    Redo();
    EXPECT_EQ(testenv::TransferNoteText(), "nothing to redo");
}

// Only the last 50 steps are kept: the 51st drops the oldest.
TEST_F(UndoTest, TheOldestStepGivesWayToThe51st) {
    SetCell(0, teach::X, 0);
    for (int step = 1; step <= teach::KeptTableSteps + 1; ++step) {
        const teach::TableStep taken("step");
        SetCell(0, teach::X, step); // step n finds n - 1
    }
    teach::UndoTableStep();
    EXPECT_EQ(Cell(0, teach::X), teach::KeptTableSteps);
    for (int undone = 1; undone < teach::KeptTableSteps; ++undone)
        teach::UndoTableStep();
    EXPECT_EQ(Cell(0, teach::X), 1) << "back to before step 2";
    teach::UndoTableStep();
    EXPECT_EQ(testenv::TransferNoteText(), "nothing to undo");
    EXPECT_EQ(Cell(0, teach::X), 1);
}

} // namespace

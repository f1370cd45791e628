// Moving the nine settings and the 75 teach table cells between panel and globals.
#include "link/image.h"
#include "panel/connection.h"
#include "teach/teach_table.h"
#include "tests/view/view_fixture.h"
#include "view/panel_transfer.h"

#include <cstring>

using namespace varnik;

namespace {

using viewtest::ViewTest;
namespace id = panel::id;

class PanelTransferTest : public ViewTest {};

// Ties a control to its global, so one table drives the writing, the spoiling and both
// comparisons.
struct Setting {
    int control;
    uint16_t *variable;
    uint16_t value; // a value the control accepts, not its start value
};

const Setting settings[] = {
    {id::SlidePower, &panel::conn.power, 730},      {id::EditPmod, &panel::conn.pmod, 1},
    {id::EditAverage, &panel::conn.average, 65535}, {id::Evalmode, &panel::conn.evalmode, 5},
    {id::EditHold, &panel::conn.hold, 0},           {id::EditIntlim, &panel::conn.intlim, 65535},
    {id::EditMaxcolNo, &panel::conn.maxcolno, 15},  {id::EditOutmode, &panel::conn.outmode, 2},
    {id::EditTrigger, &panel::conn.trigger, 1},
};

// Gives every cell a value of its own, so a swapped row or column is noticed: row 2, word 3 holds
// 2037. The first and last cells hold the ends of the 16-bit range, 0 and 65535.
uint16_t CellValue(int row, int word) {
    if (row == 0 && word == 0) return 0;
    if (row == 14 && word == 4) return 65535;
    return static_cast<uint16_t>(1000 * row + 10 * word + 7);
}

TEST_F(PanelTransferTest, SetThenGetKeepsEverySettingAndCell) {
    for (const Setting &s : settings)
        *s.variable = s.value;
    for (int row = 0; row < teach::TableRows; ++row)
        for (int word = 0; word < teach::TableColumns; ++word)
            teach::ctt[row][word] = CellValue(row, word);

    view::SetPanelValues();
    for (const Setting &s : settings) {
        // The panel must hold the value before the global is spoiled with 4321, which none of the
        // settings uses.
        EXPECT_EQ(Value(s.control), s.value) << "control " << s.control;
        *s.variable = 4321;
    }
    // Fills every word with 0xABAB, a value CellValue does not produce, so a cell that
    // GetPanelValues skipped cannot pass.
    std::memset(teach::ctt, 0xAB, sizeof teach::ctt);
    view::GetPanelValues();

    for (const Setting &s : settings)
        EXPECT_EQ(*s.variable, s.value) << "control " << s.control;
    for (int row = 0; row < teach::TableRows; ++row)
        for (int word = 0; word < teach::TableColumns; ++word)
            ASSERT_EQ(teach::ctt[row][word], CellValue(row, word)) << row << "/" << word;
}

TEST_F(PanelTransferTest, CellColumnAndRowMapToWordAndRowNumber) {
    // Cells are addressed by column, then row, both from 1; ctt by row, then word, both from 0.
    // Column 3 of row 2 is therefore ctt[1][CTO].
    SetCell(3, 2, 111);
    SetCell(5, 15, 222);
    SetCell(1, 1, 333);
    view::GetPanelValues();
    EXPECT_EQ(teach::ctt[1][teach::CTO], 111);
    EXPECT_EQ(teach::ctt[14][teach::ITO], 222);
    EXPECT_EQ(teach::ctt[0][teach::X], 333);

    // The same mapping in the other direction: ctt[6][INT] appears in column 4 of row 7.
    teach::ctt[6][teach::INT] = 4444;
    view::SetPanelValues();
    EXPECT_EQ(Cell(4, 7), 4444);
}

// A value a control has no item for, or that lies outside its range, comes
// back unchanged.
TEST_F(PanelTransferTest, ValuesBeyondAControlsItemsOrRangeComeBackUnchanged) {
    const std::pair<uint16_t *, uint16_t> cases[] = {
        {&panel::conn.power, 65535},    // beyond the slide's full power
        {&panel::conn.maxcolno, 65535}, // more than the 15 rows
        {&panel::conn.pmod, 7},         // DYN, as every value but 0
        {&panel::conn.outmode, 65535},  // no such output mode
    };
    for (const auto &[variable, sent] : cases)
        *variable = sent;
    view::SetPanelValues();
    // Clears the globals, so what is read back must have come by way of the panel.
    for (const auto &[variable, sent] : cases)
        *variable = 0;
    view::GetPanelValues();
    for (const auto &[variable, sent] : cases)
        EXPECT_EQ(*variable, sent);
}

TEST_F(PanelTransferTest, WritingTheSettingsRaisesNoEvents) {
    // Values whose callbacks would leave a mark: 5 rows with outmode 0 would raise the warning,
    // and mode 2 would relabel the columns and dim the trigger.
    panel::conn.maxcolno = 5;
    panel::conn.outmode = 0;
    panel::conn.evalmode = 2;
    view::SetPanelValues();
    EXPECT_TRUE(popups.messages.empty());
    EXPECT_EQ(ColumnLabel(1), "X"); // no evaluation mode presented
    EXPECT_FALSE(Dimmed(id::EditTrigger));
}

} // namespace

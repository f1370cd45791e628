// Moving the nine settings and the 75 teach table cells between panel and globals.
#include "link/image.h"
#include "teach/teach_table.h"
#include "tests/view/view_fixture.h"
#include "view/panel_transfer.h"

#include <cstring>

using namespace varnik;

namespace {

using viewtest::ViewTest;
namespace id = panel::id;

class PanelTransferTest : public ViewTest {};

struct Setting {
    int control;
    uint16_t *variable;
    uint16_t value; // a value the control accepts, not its start value
};

const Setting settings[] = {
    {id::SlidePower, &link::power, 730},      {id::EditPmod, &link::pmod, 1},
    {id::EditAverage, &link::average, 65535}, {id::Evalmode, &link::evalmode, 5},
    {id::EditHold, &link::hold, 0},           {id::EditIntlim, &link::intlim, 65535},
    {id::EditMaxcolNo, &link::maxcolno, 15},  {id::EditOutmode, &link::outmode, 2},
    {id::EditTrigger, &link::trigger, 1},
};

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
        EXPECT_EQ(Value(s.control), s.value) << "control " << s.control;
        *s.variable = 4321;
    }
    std::memset(teach::ctt, 0xAB, sizeof teach::ctt);
    view::GetPanelValues();

    for (const Setting &s : settings)
        EXPECT_EQ(*s.variable, s.value) << "control " << s.control;
    for (int row = 0; row < teach::TableRows; ++row)
        for (int word = 0; word < teach::TableColumns; ++word)
            ASSERT_EQ(teach::ctt[row][word], CellValue(row, word)) << row << "/" << word;
}

TEST_F(PanelTransferTest, CellColumnAndRowMapToWordAndRowNumber) {
    SetCell(3, 2, 111);
    SetCell(5, 15, 222);
    SetCell(1, 1, 333);
    view::GetPanelValues();
    EXPECT_EQ(teach::ctt[1][teach::CTO], 111);
    EXPECT_EQ(teach::ctt[14][teach::ITO], 222);
    EXPECT_EQ(teach::ctt[0][teach::X], 333);

    teach::ctt[6][teach::INT] = 4444;
    view::SetPanelValues();
    EXPECT_EQ(Cell(4, 7), 4444);
}

// A control that refuses a value keeps its own; the variable then follows the control.
TEST_F(PanelTransferTest, ValuesOutsideAControlsRangeGoAsFarAsItAccepts) {
    struct Case {
        int control;
        uint16_t *variable;
        uint16_t sent;
        uint16_t shown;
    };
    const Case cases[] = {
        {id::SlidePower, &link::power, 65535, 1000},    // the slide ends at full power
        {id::EditMaxcolNo, &link::maxcolno, 65535, 15}, // 15 rows at most
        {id::EditPmod, &link::pmod, 7, 0},              // no such ring item: unchanged
        {id::EditOutmode, &link::outmode, 65535, 1},    // unchanged BINARY
    };
    for (const Case &c : cases)
        *c.variable = c.sent;
    view::SetPanelValues();
    view::GetPanelValues();
    for (const Case &c : cases) {
        EXPECT_EQ(Value(c.control), c.shown) << "control " << c.control;
        EXPECT_EQ(*c.variable, c.shown) << "control " << c.control;
    }
}

TEST_F(PanelTransferTest, WritingTheSettingsRaisesNoEvents) {
    link::maxcolno = 5;
    link::outmode = 0;
    link::evalmode = 2;
    view::SetPanelValues();
    EXPECT_TRUE(popups.messages.empty());
    EXPECT_EQ(ColumnLabel(1), "X"); // no evaluation mode presented
    EXPECT_FALSE(Dimmed(id::EditTrigger));
}

} // namespace

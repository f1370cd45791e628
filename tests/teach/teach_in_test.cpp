// Teach-in writes the live values into the selected row by evaluation mode;
// the table reset sets every cell to 1.
#include "link/image.h"
#include "panel/connection.h"
#include "panel/globals.h"
#include "panel/help_texts.h"
#include "teach/teach_in.h"
#include "tests/teach/teach_fixture.h"

using namespace varnik;
using namespace varnik::rte;
using teachtest::Row;
namespace id = panel::id;

namespace {

// The live values stand for a measurement of the sensor now connected.
class TeachInTest : public teachtest::TeachTest {
  protected:
    void SetUp() override {
        TeachTest::SetUp();
        // TeachDataTo writes no cell while this flag is false, so the tests below depend on it;
        // the one that expects the refusal clears it again.
        panel::conn.measured = true;
    }
};

// Must differ from 1, the value a table reset writes, so that an untouched cell can be told from a
// reset one.
constexpr int Old = 7; // what every cell holds before a teach-in

// Channels are 16 bits wide like the connection's live fields, so a case can reach 65535, where
// adding 150 in 16 bits would wrap to 149 instead of being clamped.
struct Live {
    uint16_t r, g, b, x, y, intensity;
};

struct TeachCase {
    const char *name;
    int evalmode;
    int pmod;
    Live live;
    Row row;       // the taught row afterwards; a contrast mode always writes row 0
    bool contrast; // every other cell 1 and EditNo 0
};

// Colour rows are X, Y, CTO, INT, ITO. Contrast rows hold the channel plus and minus 150, with the
// channel first held within 150 to 3945 so the pair stays 300 apart: 2000 gives 2150 and 1850, 149
// is raised to 150 and gives 300 and 0, 3946 is lowered to 3945 and gives 4095 and 3795. Values of
// 9 mark inputs the mode must not use.
const TeachCase teachCases[] = {
    {"colour mode STAT", 0, 0, {9, 9, 9, 1200, 1700, 850}, {1200, 1700, 100, 850, 100}, false},
    {"fixed trigger DYN", 5, 1, {9, 9, 9, 1200, 1700, 850}, {1200, 1700, 100, 850, 20}, false},
    {"X/Y mode keeps INT and ITO",
     1,
     0,
     {9, 9, 9, 2000, 1000, 850},
     {2000, 1000, 40, Old, Old},
     false},
    {"contrast R at zero", 2, 0, {}, {300, 0, 1, 1, 1}, true},
    {"contrast R at the lower clamp edge",
     2,
     0,
     {150, 4000, 4000, 9, 9, 9},
     {300, 0, 1, 1, 1},
     true},
    {"contrast R just below the lower edge", 2, 0, {149, 0, 0, 9, 9, 9}, {300, 0, 1, 1, 1}, true},
    {"contrast G above the upper edge", 3, 0, {0, 4000, 0, 9, 9, 9}, {4095, 3795, 1, 1, 1}, true},
    {"contrast G at the upper clamp edge",
     3,
     1,
     {0, 3945, 0, 9, 9, 9},
     {4095, 3795, 1, 1, 1},
     true},
    {"contrast G just above the upper edge",
     3,
     0,
     {0, 3946, 0, 9, 9, 9},
     {4095, 3795, 1, 1, 1},
     true},
    {"contrast B in range", 4, 0, {4000, 0, 2000, 9, 9, 9}, {2150, 1850, 1, 1, 1}, true},
    {"contrast B at the 16-bit top", 4, 0, {0, 0, 65535, 9, 9, 9}, {4095, 3795, 1, 1, 1}, true},
};

TEST_F(TeachInTest, WritesTheRowByMode) {
    for (const TeachCase &c : teachCases) {
        SCOPED_TRACE(c.name);
        // Refilled for each case because a contrast case leaves ones behind.
        FillCells(Old);
        SetCtrlVal(panel::panel, id::Evalmode, c.evalmode);
        SetCtrlVal(panel::panel, id::EditPmod, c.pmod);
        // Row 5 is selected in contrast modes too, which shows that they write row 0 whatever the
        // selection.
        SetCtrlVal(panel::panel, id::EditNo, 5);
        SetCtrlVal(panel::panel, id::RadioInc, 1);
        panel::conn.dataR = c.live.r, panel::conn.dataG = c.live.g, panel::conn.dataB = c.live.b;
        panel::conn.dataX = c.live.x, panel::conn.dataY = c.live.y,
        panel::conn.dataINT = c.live.intensity;

        teach::TeachDataTo();

        // Only the panel controls were set above, so these two checks show that the teach-in takes
        // mode and power mode from the panel into the connection.
        EXPECT_EQ(panel::conn.evalmode, c.evalmode);
        EXPECT_EQ(panel::conn.pmod, c.pmod);
        const int taught = c.contrast ? 0 : 5;
        const int other = c.contrast ? 1 : Old;
        const Row untouched{other, other, other, other, other};
        for (int row = 0; row < teach::TableRows; ++row)
            EXPECT_EQ(CellRow(row), row == taught ? c.row : untouched) << "row " << row;
        // With RadioInc at 1 a colour teach-in moves on from 5 to 6, while a contrast teach-in
        // ends at 0 and does not advance.
        EXPECT_EQ(Value(id::EditNo), c.contrast ? 0 : 6);
        EXPECT_EQ(testenv::TransferNote(), "TEACH row " + std::to_string(taught) + " done");
    }
}

// Before the first measurement since start-up or a port change, the live
// values are none or another sensor's: nothing is written in any mode.
TEST_F(TeachInTest, WithoutAMeasurementOfThisSensorNothingIsTaught) {
    panel::conn.measured = false;
    // Plausible values, so that a teach-in wrongly let through would change the cells.
    panel::conn.dataX = 1200, panel::conn.dataY = 1700, panel::conn.dataINT = 850,
    panel::conn.dataR = 2000;
    for (int mode : {0, 1, 2, 5}) {
        SCOPED_TRACE(mode);
        FillCells(Old);
        SetCtrlVal(panel::panel, id::Evalmode, mode);
        SetCtrlVal(panel::panel, id::EditNo, 5);
        SetCtrlVal(panel::panel, id::RadioInc, 1);
        teach::TeachDataTo();
        for (int row = 0; row < teach::TableRows; ++row)
            EXPECT_EQ(CellRow(row), (Row{Old, Old, Old, Old, Old})) << "row " << row;
        // RadioInc is 1, yet a refused teach-in must not advance the row number.
        EXPECT_EQ(Value(id::EditNo), 5);
        EXPECT_EQ(testenv::TransferNoteText(), panel::NoteTeachNeedsMeasurement);
    }
}

TEST_F(TeachInTest, AdvancesTheRowNumberWithinTheTable) {
    struct {
        // Row 14 is the last, so advancing from it stays at 14 instead of leaving the table.
        int inc, before, after;
    } const cases[] = {{1, 0, 1}, {1, 3, 4}, {1, 13, 14}, {1, 14, 14}, {0, 3, 3}, {0, 14, 14}};
    SetCtrlVal(panel::panel, id::Evalmode, 0);
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "RadioInc " << c.inc << ", EditNo " << c.before);
        SetCtrlVal(panel::panel, id::RadioInc, c.inc);
        SetCtrlVal(panel::panel, id::EditNo, c.before);
        // X depends on the starting row, so row 3 must receive 103: the write goes to the row
        // selected before the advance.
        panel::conn.dataX = static_cast<uint16_t>(100 + c.before);
        teach::TeachDataTo();
        EXPECT_EQ(Cell(c.before, teach::X), 100 + c.before);
        EXPECT_EQ(Value(id::EditNo), c.after);
    }
}

TEST_F(TeachInTest, ResetSetsEveryCellToOneAndLeavesTheRest) {
    FillCells(Old);
    // ctt is stored apart from the panel cells; the 77 shows that a reset changes the cells alone.
    teach::ctt[3][teach::CTO] = 77;
    SetCtrlVal(panel::panel, id::EditNo, 9);
    teach::ResetTable();
    for (int row = 0; row < teach::TableRows; ++row)
        EXPECT_EQ(CellRow(row), (Row{1, 1, 1, 1, 1})) << "row " << row;
    EXPECT_EQ(teach::ctt[3][teach::CTO], 77);
    EXPECT_EQ(Value(id::EditNo), 9);
}

TEST_F(TeachInTest, ButtonsSendTheZoomGraphBackAndKeepPolling) {
    struct {
        int button;
        Row row3; // row 3 after the press
    } const cases[] = {
        {id::ButtonTeachDataTo, {1111, 2222, 100, 333, 100}},
        {id::ButtonResetTable, {1, 1, 1, 1, 1}},
    };
    SetCtrlVal(panel::panel, id::Evalmode, 0);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.button);
        FillCells(Old);
        // Selected anew for each button, since a teach-in can advance the number.
        SetCtrlVal(panel::panel, id::EditNo, 3);
        panel::conn.dataX = 1111, panel::conn.dataY = 2222, panel::conn.dataINT = 333;
        // Starts at 0 so that the 100 checked below can only come from the button press.
        SetCtrlAttribute(panel::panel, id::GraphData2, AttrZPlanePosition, 0);
        // Set by hand with no stream running; a handler that ended polling would clear it.
        panel::conn.poll = 1;
        Click(c.button);
        EXPECT_EQ(CellRow(3), c.row3);
        EXPECT_EQ(ZPlane(id::GraphData2), 100);
        EXPECT_EQ(panel::conn.poll, 1);
        EXPECT_TRUE(popups.messages.empty());
    }
}

} // namespace

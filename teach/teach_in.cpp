#include "teach/teach_in.h"

#include "panel/connection.h"
#include "panel/globals.h"
#include "panel/help.h"
#include "panel/help_texts.h"
#include "panel/ids.h"
#include "rte/panel.h"
#include "rte/stacking.h"
#include "rte/utility.h"
#include "teach/circles.h"
#include "teach/row_spread.h"
#include "teach/table_undo.h"
#include "teach/teach_run.h"
#include "teach/teach_table.h"
#include "view/panel_transfer.h"
#include "view/transfer_line.h"

#include <algorithm>
#include <string>

namespace varnik::teach {

using namespace rte;
namespace id = panel::id;

namespace {

void (*teachInObserver)(int row) = nullptr;

// The contrast window is 300 wide around the raw value and stays inside 0..4095.
constexpr int ContrastLowest = ContrastHalfWindow;
constexpr int ContrastHighest = 4095 - ContrastHalfWindow;

constexpr int LastRow = TableRows - 1;

void SetCell(int row, TableWord word, int value) {
    SetTableCellVal(panel::panel, id::TeachTable, MakePoint(word + 1, row + 1), value);
}

// The contrast modes teach the raw value of one channel.
uint16_t ContrastValue() {
    switch (panel::conn.evalmode) {
    case link::ContrastR: return panel::conn.dataR;
    case link::ContrastG: return panel::conn.dataG;
    default: return panel::conn.dataB;
    }
}

// Row 0 gets the upper and lower limit around the current raw value; the rest is reset.
void TeachContrast() {
    ResetTable();
    SetCtrlVal(panel::panel, id::EditNo, 0);
    const int v = std::clamp<int>(ContrastValue(), ContrastLowest, ContrastHighest);
    SetCell(0, X, v + ContrastHalfWindow); // UL
    SetCell(0, Y, v - ContrastHalfWindow); // LL
}

// The live point with a circle of radius cto around it.
void TeachPoint(int row, int cto) {
    SetCell(row, X, panel::conn.dataX);
    SetCell(row, Y, panel::conn.dataY);
    SetCell(row, CTO, cto);
}

// STAT power gives the intensity a wider band than DYN power.
void TeachColour(int row) {
    TeachPoint(row, ColourRadius);
    SetCell(row, INT, panel::conn.dataINT);
    SetCell(row, ITO, panel::conn.pmod == 0 ? StatBand : DynBand);
}

} // namespace

void NoteTaught(int row, const std::string &warning) {
    std::string note = "TEACH row " + std::to_string(row) + " done " + ClockTime();
    if (!warning.empty()) note += view::LinePartsSeparator + warning;
    view::ShowTransferNote(note);
    if (teachInObserver) teachInObserver(row);
}

void ObserveTeachIn(void (*taught)(int row)) {
    teachInObserver = taught;
}

void AdvanceRow(int row) {
    int inc = 0;
    GetCtrlVal(panel::panel, id::RadioInc, &inc);
    if (inc == 1 && row < LastRow) SetCtrlVal(panel::panel, id::EditNo, row + 1);
}

void TeachDataTo() {
    // The last values shown may be another sensor's, or none at all.
    if (!panel::conn.measured) return view::ShowTransferNote(panel::NoteTeachNeedsMeasurement);
    uint16_t row = 0;
    view::GetPanelValue(id::EditPmod);
    GetCtrlVal(panel::panel, id::EditNo, &row);
    view::GetPanelValue(id::Evalmode);
    switch (panel::conn.evalmode) {
    case link::ContrastR:
    case link::ContrastG:
    case link::ContrastB: TeachContrast(); return NoteTaught(0);
    case link::XYMode: TeachPoint(row, XYRadius); break;
    default: TeachColour(row); break;
    }
    NoteTaught(row);
    AdvanceRow(row);
}

void ResetTable() {
    for (int row = 0; row < TableRows; ++row)
        for (int word = X; word <= ITO; ++word)
            SetCell(row, static_cast<TableWord>(word), 1);
}

int CBF_ButtonTeachDataTo(int, int, int event, void *, int, int) {
    if (event == EventCommit) {
        rte::SendToBack(panel::panel, id::GraphData2);
        PressTeachDataTo();
    }
    panel::ShowHelpOnRightClick(event, panel::InfoButtonTeachDataTo);
    return 0;
}

int CBF_ButtonResetTable(int, int, int event, void *, int, int) {
    if (event == EventCommit) {
        rte::SendToBack(panel::panel, id::GraphData2);
        const TableStep step("RESET TABLE");
        ResetTable();
        ForgetAllRuns();
        RedrawCircles();
    }
    panel::ShowHelpOnRightClick(event, panel::InfoButtonResetTable);
    return 0;
}

// Columns count from 1 in the event: X and Y are 1 and 2.
int CBF_TeachTable(int, int, int event, void *, int row, int column) {
    if (event == EventCommit && (column == X + 1 || column == Y + 1)) {
        ForgetSpread(row - 1);
        RecheckTableCells(panel::panel, id::TeachTable);
    }
    panel::ShowHelpOnRightClick(event, panel::InfoTeachTable);
    return 0;
}

} // namespace varnik::teach

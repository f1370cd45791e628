/*
 * Turns presses of the teach button into table rows, from one reading or from many.
 * PressTeachDataTo cancels the run that collects, teaches once from the last measurement, or
 * starts a run that listens to link events. Measured events then add readings to the file-wide run
 * until the wanted number is there and the row is written; PollingEnded cancels the run instead.
 * The spreads and dots that finished runs leave are kept, restored and forgotten together here,
 * followed by a recheck of the table's cells.
 */
#include "teach/teach_run.h"

#include "link/events.h"
#include "panel/connection.h"
#include "panel/globals.h"
#include "panel/help_texts.h"
#include "panel/ids.h"
#include "rte/panel.h"
#include "rte/state_reset.h"
#include "rte/utility.h"
#include "teach/reading_dots.h"
#include "teach/row_spread.h"
#include "teach/run_stats.h"
#include "teach/table_undo.h"
#include "teach/teach_in.h"
#include "teach/teach_table.h"
#include "view/panel_transfer.h"
#include "view/transfer_line.h"

#include <algorithm>
#include <string>
#include <vector>

namespace varnik::teach {

using namespace rte;
namespace id = panel::id;

namespace {

constexpr char TeachCaption[] = "TEACH DATA TO";

struct Run {
    bool collecting = false;
    int row = 0;     // the row it writes: EditNo, or 0 in the contrast modes
    int samples = 0; // readings it takes
    // Fixed when the run starts, so a mode changed on the panel midway does not alter how its
    // readings are evaluated.
    unsigned evalmode = 0, pmod = 0;
    std::vector<Reading> readings;
};

Run run;

// The clamp makes an entry of 0 a single teach-in and an entry of 250 a run of 100.
int Samples() {
    int samples = 1;
    GetCtrlVal(panel::panel, id::EditSamples, &samples);
    return std::clamp(samples, 1, MaxSamples);
}

uint16_t EditedRow() {
    uint16_t row = 0;
    GetCtrlVal(panel::panel, id::EditNo, &row);
    return row;
}

void ShowProgress() {
    const std::string caption =
        "TEACHING " + std::to_string(run.readings.size()) + "/" + std::to_string(run.samples);
    SetCtrlAttribute(panel::panel, id::ButtonTeachDataTo, AttrLabelText, caption.c_str());
}

// The row and the number of readings hold still while a run collects.
void LockRunSettings(bool locked) {
    SetCtrlAttribute(panel::panel, id::EditNo, AttrDimmed, locked);
    SetCtrlAttribute(panel::panel, id::EditSamples, AttrDimmed, locked);
}

// Clears only the flag and the readings; run.row stays valid, which CancelTeachRun relies on for
// its note.
void EndRun() {
    run.collecting = false;
    run.readings.clear();
    LockRunSettings(false);
    SetCtrlAttribute(panel::panel, id::ButtonTeachDataTo, AttrLabelText, TeachCaption);
}

// The line's texts are Latin-1, where 0xB1 is the plus-minus sign.
std::string WideSpreadWarning(int row, const RowSpread &spread) {
    const int wide = ThreeSpread(spread.xy);
    // Contrast modes give no warning, and a value equal to WideSpread still passes. NoteTaught
    // adds nothing to its line for the empty text.
    if (link::IsContrastMode(run.evalmode) || wide <= WideSpread) return {};
    return "row " + std::to_string(row) + ": readings spread widely (\xb1" + std::to_string(wide) +
           "); check distance and mounting";
}

// The complete run goes into the table as one step to undo.
void WriteRun() {
    RunCells taught = TeachRun(run.readings, run.evalmode, run.pmod);
    taught.spread.at = ClockTime();
    const bool contrast = link::IsContrastMode(run.evalmode);
    {
        // The step's destructor compares the panel's set with the one taken here, so whatever undo
        // must give back has to change inside these braces, the row number included.
        const TableStep step(TeachCaption);
        if (contrast) {
            // The old traces go before KeepSpread stores the new one, which would otherwise be
            // wiped with them.
            ForgetAllRuns();
            ResetTable();
            SetCtrlVal(panel::panel, id::EditNo, 0);
        }
        KeepSpread(run.row, taught.spread);
        KeepRunDots();
        for (int word = 0; word < taught.words; ++word)
            SetTableCellVal(panel::panel, id::TeachTable, MakePoint(word + 1, run.row + 1),
                            taught.cells[word]);
        RecheckTableCells(panel::panel, id::TeachTable);
        if (!contrast) AdvanceRow(run.row);
    }
    NoteTaught(run.row, WideSpreadWarning(run.row, taught.spread));
}

// Polling showed a plausible measurement: R, G, B, X, Y, INT, C-No.
void TakeReading(const link::RowValues &v) {
    // EndRun leaves the link observer in place, so readings that arrive between runs are dropped
    // here.
    if (!run.collecting) return;
    run.readings.push_back({v[0], v[1], v[2], v[3], v[4], v[5]});
    AddRunDot(run.row, v[3], v[4]);
    // With 10 samples the first nine readings only move the caption from 1/10 to 9/10; the tenth
    // writes the row.
    if (static_cast<int>(run.readings.size()) < run.samples) return ShowProgress();
    // Must come before EndRun, which clears the readings it works on.
    WriteRun();
    EndRun();
}

// A run takes the readings polling shows, and ends with polling.
void FollowPolling(const link::LinkNote &note) {
    if (note.event == link::LinkEvent::Measured) TakeReading(note.reading);
    if (note.event == link::LinkEvent::PollingEnded) CancelTeachRun();
}

void StartRun(int samples) {
    view::GetPanelValue(id::EditPmod);
    view::GetPanelValue(id::Evalmode);
    const bool contrast = link::IsContrastMode(panel::conn.evalmode);
    run = {true, contrast ? 0 : EditedRow(), samples, panel::conn.evalmode, panel::conn.pmod, {}};
    run.readings.reserve(static_cast<size_t>(samples));
    panel::conn.ObserveLink(FollowPolling);
    LockRunSettings(true);
    ShowProgress();
}

// The teach-in of the last measurement, as without SAMPLES.
void TeachOnce() {
    // Read before teaching, because TeachDataTo may advance the number: with INC on, teaching row
    // 3 leaves EditNo at 4, yet row 3's traces must go.
    const int row = EditedRow();
    const TableStep step(TeachCaption);
    TeachDataTo();
    if (!panel::conn.measured) return; // nothing was taught
    if (link::IsContrastMode(panel::conn.evalmode))
        ForgetAllRuns();
    else
        ForgetRun(row);
}

} // namespace

void PressTeachDataTo() {
    if (run.collecting) return CancelTeachRun();
    const int samples = Samples();
    if (samples == 1) return TeachOnce();
    // A run gets its readings from polling alone, so without it the press only shows a note.
    if (panel::conn.poll != 1) return view::ShowTransferNote(panel::NoteTeachNeedsGo);
    StartRun(samples);
}

bool TeachRunCollecting() {
    return run.collecting;
}

void CancelTeachRun() {
    if (!run.collecting) return;
    EndRun();
    DropRunDots();
    view::ShowTransferNote("TEACH row " + std::to_string(run.row) + " cancelled");
}

void ForgetRun(int row) {
    ForgetSpread(row);
    ForgetDots(row);
    RecheckTableCells(panel::panel, id::TeachTable);
}

void ForgetAllRuns() {
    ForgetAllSpreads();
    ForgetAllDots();
    RecheckTableCells(panel::panel, id::TeachTable);
}

// Undo steps compare these traces too, so a change in them alone is enough to make a step.
RunTraces KeptRuns() {
    return {AllSpreads(), AllRowDots()};
}

void RestoreRuns(const RunTraces &runs) {
    RestoreSpreads(runs.spreads);
    RestoreRowDots(runs.dots);
    RecheckTableCells(panel::panel, id::TeachTable);
}

namespace {

// Unlike EndRun, this leaves the caption and the dimmed controls as they are.
void ResetTeachRunState() {
    run = {};
}

const rte::StateReset resetTeachRunStateRegistration(ResetTeachRunState);

} // namespace

} // namespace varnik::teach

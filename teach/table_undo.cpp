#include "teach/table_undo.h"

#include "panel/connection.h"
#include "panel/globals.h"
#include "panel/ids.h"
#include "rte/panel.h"
#include "rte/state_reset.h"
#include "teach/circles.h"
#include "view/eval_modes.h"
#include "view/transfer_line.h"

#include <algorithm>
#include <deque>

namespace varnik::teach {

namespace {

struct Step {
    std::string what;
    PanelSet before, after;
};

std::deque<Step> undoSteps; // the latest at the back
std::deque<Step> redoSteps;

// The spare words of the set on the panel. A GET writes them into the image
// before its step begins, so the steps keep their own: as the last one left them.
SpareWords shownSpares{};

rte::Point Cell(int index) {
    return rte::MakePoint(index % TableColumns + 1, index / TableColumns + 1);
}

uint16_t ShownRow() {
    uint16_t row = 0;
    rte::GetCtrlVal(panel::panel, panel::id::EditNo, &row);
    return row;
}

PanelSet ShownSet(const SpareWords &spares) {
    return {view::ReadPanelValues(), spares, ShownRow(), KeptRuns()};
}

SpareWords ImageSpares() {
    SpareWords spares{};
    std::copy_n(panel::conn.pp + link::SettingWords, spares.size(), spares.begin());
    return spares;
}

bool SameSettings(const view::PanelValueSet &a, const view::PanelValueSet &b) {
    return std::equal(a.begin(), a.begin() + link::SettingWords, b.begin());
}

// The set as the step left it (forward) or found it, on the panel, in the
// globals and on the plane; a change of the settings presents the mode anew.
void Apply(const PanelSet &set, const std::string &note) {
    const bool settingsChange = !SameSettings(view::ReadPanelValues(), set.values);
    view::WritePanelValues(set.values);
    std::copy(set.spares.begin(), set.spares.end(), panel::conn.pp + link::SettingWords);
    shownSpares = set.spares;
    rte::SetCtrlVal(panel::panel, panel::id::EditNo, set.row);
    view::GetPanelValues();
    RestoreRuns(set.runs);
    if (settingsChange) view::InitEval();
    RedrawCircles();
    view::ShowTransferNote(note);
}

} // namespace

TableCells ReadTableCells() {
    TableCells cells{};
    for (int i = 0; i < static_cast<int>(cells.size()); ++i)
        rte::GetTableCellVal(panel::panel, panel::id::TeachTable, Cell(i), &cells[i]);
    return cells;
}

TableStep::TableStep(std::string what) : what_(std::move(what)), before_(ShownSet(shownSpares)) {}

TableStep::~TableStep() {
    shownSpares = ImageSpares();
    PanelSet after = ShownSet(shownSpares);
    if (after == before_) return;
    undoSteps.push_back({what_, std::move(before_), std::move(after)});
    if (undoSteps.size() > KeptTableSteps) undoSteps.pop_front();
    redoSteps.clear();
}

void ShowImageAsStep(const std::string &what) {
    const TableStep step(what);
    view::CopyPPtoVars();
    view::SetPanelValues();
    view::InitEval();
    ForgetAllRuns();
}

void UndoTableStep() {
    if (undoSteps.empty()) return view::ShowTransferNote("nothing to undo");
    Step step = std::move(undoSteps.back());
    undoSteps.pop_back();
    Apply(step.before, "undone: " + step.what);
    redoSteps.push_back(std::move(step));
}

void RedoTableStep() {
    if (redoSteps.empty()) return view::ShowTransferNote("nothing to redo");
    Step step = std::move(redoSteps.back());
    redoSteps.pop_back();
    Apply(step.after, "redone: " + step.what);
    undoSteps.push_back(std::move(step));
}

namespace {

void ResetTableUndoState() {
    undoSteps.clear();
    redoSteps.clear();
    shownSpares = {};
}

const rte::StateReset resetTableUndoStateRegistration(ResetTableUndoState);

} // namespace

} // namespace varnik::teach

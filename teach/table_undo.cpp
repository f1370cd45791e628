#include "teach/table_undo.h"

#include "panel/globals.h"
#include "panel/ids.h"
#include "rte/panel.h"
#include "rte/state_reset.h"
#include "teach/circles.h"
#include "teach/row_spread.h"
#include "view/transfer_line.h"

#include <deque>

namespace varnik::teach {

namespace {

struct Step {
    std::string what;
    TableCells before, after;
};

std::deque<Step> undoSteps; // the latest at the back
std::deque<Step> redoSteps;

rte::Point Cell(int index) {
    return rte::MakePoint(index % TableColumns + 1, index / TableColumns + 1);
}

// A row whose X or Y a step moves no longer holds the colour its last run
// measured the spread of.
void ForgetMovedSpreads(const TableCells &from, const TableCells &to) {
    for (int row = 0; row < TableRows; ++row) {
        const int x = row * TableColumns + X, y = row * TableColumns + Y;
        if (from[x] != to[x] || from[y] != to[y]) ForgetSpread(row);
    }
}

// The table as the step left it (forward) or found it, on the panel and the plane.
void Apply(const TableCells &cells, const std::string &note) {
    ForgetMovedSpreads(ReadTableCells(), cells);
    WriteTableCells(cells);
    rte::RecheckTableCells(panel::panel, panel::id::TeachTable);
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

void WriteTableCells(const TableCells &cells) {
    for (int i = 0; i < static_cast<int>(cells.size()); ++i)
        rte::SetTableCellVal(panel::panel, panel::id::TeachTable, Cell(i), cells[i]);
}

TableStep::TableStep(std::string what) : what_(std::move(what)), before_(ReadTableCells()) {}

TableStep::~TableStep() {
    const TableCells after = ReadTableCells();
    if (after == before_) return;
    undoSteps.push_back({what_, before_, after});
    if (undoSteps.size() > KeptTableSteps) undoSteps.pop_front();
    redoSteps.clear();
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
}

const rte::StateReset registered(ResetTableUndoState);

} // namespace

} // namespace varnik::teach

/*
 * Keeps the readings of teach-in runs and plots them as dots, the run in progress apart from each
 * row's last finished run. AddRunDot collects until KeepRunDots hands the dots to their row or
 * DropRunDots discards them. Removing plotted dots takes a redraw through RedrawPlanes, which
 * comes back to PlotReadingDots by way of ClearPlane, so the stores must be up to date before it
 * is called.
 */
#include "teach/reading_dots.h"

#include "panel/globals.h"
#include "panel/ids.h"
#include "rte/graph.h"
#include "rte/state_reset.h"
#include "teach/circles.h"
#include "teach/teach_table.h"

namespace varnik::teach {

namespace {

RowDots rowDots;
Dots runDots;
int runRow = 0;

bool IsRow(int row) {
    return row >= 0 && row < TableRows;
}

void Plot(int graph, int row, const Dots &dots) {
    if (dots.empty() || !IsRow(row)) return;
    rte::PlotXY(panel::panel, graph, dots.xs.data(), dots.ys.data(),
                static_cast<int>(dots.xs.size()), rte::PlotDots, 0, 0, 1, sicolarr[row]);
}

// Dots that are plotted go only with the plane they lie on.
void Forget(Dots &dots) {
    if (dots.empty()) return;
    dots = {};
    RedrawPlanes();
}

} // namespace

void AddRunDot(int row, uint16_t x, uint16_t y) {
    runRow = row;
    runDots.xs.push_back(x);
    runDots.ys.push_back(y);
    Plot(panel::id::GraphData1, row, Dots{{x}, {y}});
}

void KeepRunDots() {
    if (!IsRow(runRow)) return;
    // Asked before the move overwrites the row's dots; without earlier dots nothing has to vanish
    // from the planes and no redraw is needed.
    const bool replaces = !rowDots[runRow].empty();
    rowDots[runRow] = std::move(runDots);
    // A moved-from vector has no guaranteed contents, so the next run needs this reset to start
    // empty.
    runDots = {};
    if (replaces) RedrawPlanes();
}

void DropRunDots() {
    Forget(runDots);
}

void ForgetDots(int row) {
    if (IsRow(row)) Forget(rowDots[row]);
}

void ForgetAllDots() {
    bool any = false;
    for (Dots &dots : rowDots) {
        any = any || !dots.empty();
        dots = {};
    }
    if (any) RedrawPlanes();
}

RowDots AllRowDots() {
    return rowDots;
}

void RestoreRowDots(const RowDots &dots) {
    if (dots == rowDots) return;
    rowDots = dots;
    RedrawPlanes();
}

void PlotReadingDots(int graph) {
    for (int row = 0; row < TableRows; ++row)
        Plot(graph, row, rowDots[row]);
    Plot(graph, runRow, runDots);
}

namespace {

void ResetReadingDotsState() {
    rowDots.fill({});
    runDots = {};
    runRow = 0;
}

const rte::StateReset resetReadingDotsStateRegistration(ResetReadingDotsState);

} // namespace

} // namespace varnik::teach

// The readings of teach-in runs as small dots in their row's circle colour on
// the X/Y plane GraphData1 and on the zoom graph GraphData2: those of the run
// in progress, and each row's last run until the row is taught again, the
// table is reset or replaced.
#pragma once

#include "teach/teach_table.h"

#include <array>
#include <cstdint>
#include <vector>

namespace varnik::teach {

// A reading of the run in progress for `row`; drawn at once on GraphData1,
// where polling shows the live point. One run at a time: each ends in
// KeepRunDots or DropRunDots.
void AddRunDot(int row, uint16_t x, uint16_t y);
// The run is written: its dots become its row's, in place of the row's earlier ones.
void KeepRunDots();
// The run was cancelled: its dots go.
void DropRunDots();

void ForgetDots(int row);
void ForgetAllDots();

// The readings of a row's last run, as drawn.
struct Dots {
    std::vector<uint16_t> xs, ys;
    bool empty() const { return xs.empty(); }
    bool operator==(const Dots &) const = default;
};
// Every row's dots, to put back as they were (with the planes redrawn).
using RowDots = std::array<Dots, TableRows>;
RowDots AllRowDots();
void RestoreRowDots(const RowDots &dots);

// Plots every row's dots and the run's on a colour plane graph that was just
// cleared.
void PlotReadingDots(int graph);

} // namespace varnik::teach

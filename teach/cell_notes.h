// What the teach table's cells say beside their values: a mark and a tooltip.
#pragma once

#include "rte/panel.h"

#include <cstdint>
#include <span>

namespace varnik::teach {

// The note of a teach table cell (column and row from 1), with the values of
// its row at hand: marked, with the reason, when no measured colour can lie
// there (X, Y and INT lie in 0..4095, and outside the contrast modes X + Y is
// at most 4095). A row taught from a run of readings tells the run and its
// spread; its CTO or ITO is marked when it is below 3 × the spread.
rte::CellNote TeachCellNote(int column, int row, std::span<const uint16_t> rowValues);

} // namespace varnik::teach

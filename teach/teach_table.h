// The colour teach table: 15 rows of X, Y, CTO, INT, ITO.
#pragma once

#include "rte/panel.h"

#include <cstdint>
#include <span>

namespace varnik::teach {

inline constexpr int TableRows = 15;
inline constexpr int TableColumns = 5;
enum Word { X = 0, Y, CTO, INT, ITO };

extern uint16_t ctt[TableRows][TableColumns];

// The note of a teach table cell (column from 1), with the values of its row
// at hand: marked, with the reason, when no measured colour can lie there. X,
// Y and INT lie in 0..4095, and outside the contrast modes X + Y is at most
// 4095.
rte::CellNote TeachCellNote(int column, int row, std::span<const uint16_t> rowValues);

void ResetTeachTableState();

} // namespace varnik::teach

// The colour teach table: 15 rows of X, Y, CTO, INT, ITO.
#pragma once

#include <cstdint>

namespace varnik::teach {

inline constexpr int TableRows = 15;
inline constexpr int TableColumns = 5;
enum Word { X = 0, Y, CTO, INT, ITO };

extern uint16_t ctt[TableRows][TableColumns];

// Why a value in a column of the table cannot be a measured colour's: X, Y and
// INT lie in 0..4095. Null when the value fits.
const char *CellOutsidePlane(int column, int value);

void ResetTeachTableState();

} // namespace varnik::teach

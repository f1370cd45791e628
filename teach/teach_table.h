// The colour teach table: 15 rows of X, Y, CTO, INT, ITO.
#pragma once

#include <cstdint>

namespace varnik::teach {

inline constexpr int TableRows = 15;
inline constexpr int TableColumns = 5;
enum Word { X = 0, Y, CTO, INT, ITO };

extern uint16_t ctt[TableRows][TableColumns];

void ResetTeachTableState();

} // namespace varnik::teach

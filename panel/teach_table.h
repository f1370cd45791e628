// The colour teach table: 15 rows of X, Y, CTO, INT, ITO, as the panel's
// table shows them and the sensor's image holds them.
#pragma once

#include "link/protocol.h"

#include <cstdint>

namespace varnik::panel {

using link::TableColumns;
using link::TableRows;
enum TableWord { X = 0, Y, CTO, INT, ITO };

extern uint16_t ctt[TableRows][TableColumns];

} // namespace varnik::panel

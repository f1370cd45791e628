// The colour teach table: 15 rows of X, Y, CTO, INT, ITO.
#pragma once

#include "link/protocol.h"

#include <cstdint>

namespace varnik::teach {

using link::TableColumns;
using link::TableRows;
enum Word { X = 0, Y, CTO, INT, ITO };

extern uint16_t ctt[TableRows][TableColumns];

} // namespace varnik::teach

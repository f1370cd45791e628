// The colour teach table as the teach-in's routines name it: the panel's
// table (panel/teach_table.h).
#pragma once

#include "panel/teach_table.h"

namespace varnik::teach {

using panel::ctt;
using panel::TableColumns;
using panel::TableRows;
using panel::TableWord;
using enum panel::TableWord;

} // namespace varnik::teach

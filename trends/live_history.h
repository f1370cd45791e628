// The live history: every plausible measurement that polling shows, from the
// start of the program, kept for 24 hours at the line's rate. A new
// connection (another port, or a lost sensor found again) is a seam: the
// chart does not join the readings across it, and the window names the
// sensor the readings after it come from.
#pragma once

#include "spc/trend_set.h"

#include <string>

namespace varnik::trends {

// How long and how many rows the history keeps: a day at about ten rows a
// second. Older rows drop out.
inline constexpr int64_t LiveSpan = 24 * 60 * 60 * 1000;
inline constexpr int64_t LiveRows = 24 * 60 * 60 * 10;

spc::TrendSet &LiveHistory();

// Lets the oldest rows go once `data` spans more than LiveSpan or holds more
// than LiveRows: for every set that grows as readings come.
void DropOld(rte::TrendData &data);

// Lets the history follow polling, its readings and when GO starts and
// ends; called once at start-up.
void KeepLiveHistory();

// Appends a measurement just taken, at the clock's time.
void AddLiveRow(const link::RowValues &values);

// The last seam while the history still holds readings from before it:
// "; since the new connection at 2024-03-05 14:10:02: <identification>";
// empty when there is none.
std::string LiveSeamText();

} // namespace varnik::trends

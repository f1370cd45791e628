// The live history: every plausible measurement that polling shows, from the
// start of the program, kept for 24 hours at the line's rate.
#pragma once

#include "trends/trend_set.h"

namespace varnik::trends {

// How long and how many rows the history keeps: a day at about ten rows a
// second. Older rows drop out.
inline constexpr int64_t LiveSpan = 24 * 60 * 60 * 1000;
inline constexpr int64_t LiveRows = 24 * 60 * 60 * 10;

TrendSet &LiveHistory();

// Lets the history follow polling, its readings and when GO starts and
// ends; called once at start-up.
void KeepLiveHistory();

// Appends the measurement just shown (dataR ... dataCOL), at the clock's time.
void AddLiveRow();

} // namespace varnik::trends

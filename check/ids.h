// The check window's catalogue: the id of every control in "check.uir".
#pragma once

#include "check/live_counts.h"

namespace varnik::check::id {

inline constexpr int CheckLines = 1;   // the separation of the taught colours, line by line
inline constexpr int CheckReset = 2;   // RESET COUNTS
inline constexpr int CheckRecent = 3;  // heading: how many of the last 100 there are
inline constexpr int CheckSinceGo = 4; // heading: how many since GO
inline constexpr int CheckNoneRun = 5; // the longest run of "none" since GO

// A bar and a percentage for each colour number's slot (0 to 15), in the
// last 100 measurements and since GO.
constexpr int RecentBar(int slot) {
    return 10 + slot;
}
constexpr int RecentShare(int slot) {
    return 30 + slot;
}
constexpr int SinceGoBar(int slot) {
    return 50 + slot;
}
constexpr int SinceGoShare(int slot) {
    return 70 + slot;
}

} // namespace varnik::check::id

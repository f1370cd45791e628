// The trends window's catalogue: the id of every control in "trends.uir".
#pragma once

namespace varnik::trends::id {

inline constexpr int TrendsLive = 1;     // LIVE: the measurements since the program started
inline constexpr int TrendsOpen = 2;     // OPEN REC: a recording instead
inline constexpr int TrendsAll = 3;      // SHOW ALL
inline constexpr int TrendsBaseline = 4; // BASELINE: lit while there is one
inline constexpr int TrendsRow = 5;      // TAUGHT ROW: -1 for none, else the row
inline constexpr int TrendsPng = 6;      // EXPORT PNG
inline constexpr int TrendsCsv = 7;      // EXPORT CSV
inline constexpr int TrendsSource = 8;   // what is shown: live or which file
inline constexpr int TrendChart = 9;
inline constexpr int TrendsStats = 10; // statistics of the span in view
inline constexpr int TrendsMain = 11;  // PANEL: shows the main panel

} // namespace varnik::trends::id

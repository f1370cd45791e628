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
inline constexpr int TrendsStats = 10;      // statistics of the span in view
inline constexpr int TrendsMain = 11;       // PANEL: shows the main panel
inline constexpr int TrendsOverlay = 12;    // OVERLAY: lit while a recording is laid over
inline constexpr int TrendsSubgroup = 13;   // SUBGROUP: 0 raw, -1 n readings, else ms
inline constexpr int TrendsCount = 14;      // the n of "n readings"
inline constexpr int TrendsRuleBeyond = 15; // the rules, each a check box
inline constexpr int TrendsRuleRun = 16;
inline constexpr int TrendsRuleTrend = 17;
inline constexpr int TrendsRuleTwoOfThree = 18;
inline constexpr int TrendsEwma = 19;         // EWMA of X, Y and INT
inline constexpr int TrendsLambda = 20;       // its lambda in hundredths
inline constexpr int TrendsAlign = 21;        // the overlay: 0 at the starts, 1 by time of day
inline constexpr int TrendsLanes = 22;        // 0 all channels, 1 X Y INT, 2 RED GREEN BLUE
inline constexpr int TrendsFlags = 23;        // the flagged subgroups
inline constexpr int TrendsSaveBaseline = 24; // SAVE BASELINE: the baseline into a file
inline constexpr int TrendsLoadBaseline = 25; // LOAD BASELINE: a baseline file applied
inline constexpr int TrendsPngSize = 26;      // 0 the window's, else width * 10000 + height
inline constexpr int TrendsBoard = 27;        // BOARD: every sensor on the plant bus

} // namespace varnik::trends::id

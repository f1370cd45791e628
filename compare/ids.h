// The compare window's catalogue: the id of every control in "compare.uir".
#pragma once

namespace varnik::compare::id {

inline constexpr int CompareA = 1;     // source A: PANEL, SENSOR RAM, SENSOR EEPROM or FILE
inline constexpr int CompareB = 2;     // source B, the same
inline constexpr int CompareNameA = 3; // what A stands for: the file's path for FILE
inline constexpr int CompareNameB = 4;
inline constexpr int CompareRun = 5;    // COMPARE
inline constexpr int CompareCopy = 6;   // COPY: the comparison to the clipboard
inline constexpr int CompareSave = 7;   // SAVE: the comparison as a text file
inline constexpr int CompareResult = 8; // the outcome in one line, or why there is none
inline constexpr int CompareList = 9;   // the differing words, or "identical"

} // namespace varnik::compare::id

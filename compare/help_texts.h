// The compare window's help texts, shown on a right click.
// Blanks and line breaks are part of the texts.
#pragma once

namespace varnik::compare {

inline constexpr const char InfoCompareSource[] =
    " Select what to compare: PANEL (the values on the panel, as SEND would send them),                         \n"
    " SENSOR RAM, SENSOR EEPROM (read from the sensor when COMPARE is pressed)                         \n"
    " or FILE (a parameter file, selected when FILE is chosen).";
inline constexpr const char InfoCompareName[] = " Shows what A and B stand for.";
// CompareWindow::Run refuses only when a side reads the sensor, so PANEL against FILE is compared
// even while GO runs.
inline constexpr const char InfoCompareRun[] =
    " Reads A and B and compares them word by word.                         \n"
    " Reading the sensor is not possible while the measurement (GO) runs: press STOP first.                         \n"
    " Reading the sensor does not change the panel.";
// The text is CompareWindow::Report, the same one SAVE writes; it also carries the date and time
// of the comparison.
inline constexpr const char InfoCompareCopy[] =
    " Copies the comparison (A, B and the differing words) to the clipboard.";
inline constexpr const char InfoCompareSave[] =
    " Saves the comparison (A, B and the differing words) as a text file.";
inline constexpr const char InfoCompareResult[] =
    " Shows the outcome of the last comparison, or why it could not be made.";
// "identical" is the word CompareWindow::Run puts into the list when no word differs, so a change
// there has to be made here too. The count of 90 is written out as well and does not follow
// link::ImageWords.
inline constexpr const char InfoCompareList[] =
    " Lists every word in which A and B differ: its number, its name and                         \n"
    " the value in A, then in B (A \u2192 B). \"identical\": A and B hold the same 90 words.";

} // namespace varnik::compare

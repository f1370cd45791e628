// The check window's help texts, shown on a right click.
// Blanks and line breaks are part of the texts.
#pragma once

namespace varnik::check {

// The list's callback shows this text on a right click. Its formula distance - CTO - CTO is the
// one CircleGap computes, so the two have to change together: centres 50 apart with CTO 20 and 25
// leave a margin of 5.
inline constexpr const char InfoCheckLines[] =
    " Lists which colors of the COLOR TEACH TABLE can be confused, for the active rows                         \n"
    " (0 to MAXCOL-No. - 1): pairs whose circles meet (distance <= CTO + CTO) while their                         \n"
    " INT bands overlap (in X/Y mode the circles alone), each row's margin to the nearest                         \n"
    " circle (distance - CTO - CTO), rows that look untaught and, for rows taught from several                         \n"
    " readings, CTO and ITO against 3 x the spread. CONTRAST modes: the limits UL and LL.                         \n"
    " Click a line: the circles of its rows are drawn thicker on the X/Y plane, and the zoom                         \n"
    " graph shows them (right-click it for the live plane).";
// The words SINCE RESET repeat the heading that ShowCounts builds while SinceReset() is true.
inline constexpr const char InfoCheckReset[] =
    " Sets the counts of the reported color numbers to zero; the right column then counts                         \n"
    " SINCE RESET until the next GO.";
// The 100 is plain text here and repeats LiveCounts::Recent; changing the constant does not change
// this sentence.
inline constexpr const char InfoCheckCounts[] =
    " Shows which color number (C-No) the sensor reported during GO: the share of each                         \n"
    " in the last 100 measurements and in all since GO was pressed, and the longest run                         \n"
    " of \"none\" (255: no taught color matches). Damaged replies are not counted.";

} // namespace varnik::check

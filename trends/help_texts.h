// The trends window's help texts, shown on a right click.
// Blanks and line breaks are part of the texts.
#pragma once

namespace varnik::trends {

inline constexpr const char InfoTrendsLive[] =
    " Shows the measured values since the program started (GO), up to the last 24 hours.";
inline constexpr const char InfoTrendsOpen[] =
    " Opens a recording (CSV file of REC) instead of the live values.                         \n"
    " The file is only read, never written.";
inline constexpr const char InfoTrendsAll[] =
    " Shows all values. A double click into the charts does the same.";
inline constexpr const char InfoTrendsBaseline[] =
    " Switch on: the values in view become the baseline.                         \n"
    " Each channel gets control limits at mean +/- 3 standard deviations;                         \n"
    " values beyond them are marked with squares, and the first 8 values in a row                         \n"
    " on one side of the mean after the baseline are marked with rings.                         \n"
    " Switch off: no baseline.";
inline constexpr const char InfoTrendsRow[] =
    " Select a row of the COLOR TEACH TABLE: DIST shows the distance from its X, Y                         \n"
    " in % of CTO, INT-DEV the deviation from its INT in % of ITO (100 % = the limit).";
inline constexpr const char InfoTrendsMain[] =
    " Shows the main panel: the sensor's parameters, its live values and                         \n"
    " the COLOR TEACH TABLE. Choose the sensor's port there in PORT.";
inline constexpr const char InfoTrendsPng[] = " Saves the charts as a PNG image.";
inline constexpr const char InfoTrendsCsv[] =
    " Saves the values in view as a CSV file in the format of REC.";
inline constexpr const char InfoTrendsSource[] =
    " Shows where the values come from: LIVE or the recording opened.";
inline constexpr const char InfoTrendChart[] =
    " MOUSE WHEEL: zoom the time axis around the pointer.                         \n"
    " DRAG: move the time axis. DOUBLE CLICK: show all values.                         \n"
    " Each pixel column shows the lowest and the highest value in it.";
inline constexpr const char InfoTrendsStats[] =
    " Statistics of the values in view: minimum, maximum, mean, standard deviation (sd),                         \n"
    " the share of each color number and, with a baseline or a taught row, the values beyond.";

} // namespace varnik::trends

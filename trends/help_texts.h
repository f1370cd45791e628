// The trends window's help texts, shown on a right click.
// Blanks and line breaks are part of the texts.
#pragma once

namespace varnik::trends {

// The compiler joins adjacent literals, so this pads and ends a line inside one text; a comma
// beside it would break the definition. It is undefined at the end so that the name does not reach
// the files that include these texts.
#define VARNIK_BREAK "                         \n"

// The 24 hours must agree with LiveSpan, by which MarkLiveEvent drops old marks.
inline constexpr const char InfoTrendsLive[] =
    " Shows the measured values since the program started (GO), up to the last 24 hours.";
inline constexpr const char InfoTrendsOpen[] =
    " Opens a recording (CSV file of REC) instead of the live values." VARNIK_BREAK
    " Choose several files of one sensor, or \"Whole folder\": they are read as one" VARNIK_BREAK
    " recording in the order of their times. The files are only read, never written.";
inline constexpr const char InfoTrendsAll[] =
    " Shows all values. A double click into the charts does the same.";
// The 10 values that part R from s are named again in InfoTrendsSubgroup; change both together.
// The least distance matters for a very steady channel: with a centre of 200 and a sigma of 0.2,
// three sigma would be 0.6, so the limits go to 199 and 201 instead.
inline constexpr const char InfoTrendsBaseline[] =
    " Switch on: the span in view becomes the baseline." VARNIK_BREAK
    " With subgroups, each channel's centre line and control limits come from the" VARNIK_BREAK
    " subgroups in the span (X-bar/R up to 10 values a subgroup, X-bar/s above)," VARNIK_BREAK
    " and the rules flag subgroups; limits lie at least 1 count from the centre." VARNIK_BREAK
    " With raw values: the mean and limits of single values, nothing flagged." VARNIK_BREAK
    " Switch off: no baseline, also no loaded one.";
inline constexpr const char InfoTrendsSaveBaseline[] =
    " Saves the baseline in a file (*.baseline): the sensor, its parameter set," VARNIK_BREAK
    " the span, the subgroup size, each channel's centre line and limits, the rules" VARNIK_BREAK
    " and the shares of the color numbers. Press BASELINE first." VARNIK_BREAK
    " When the readings do not tell their parameter set, choose its parameter file.";
// The last sentence pairs with the last one of InfoTrendsBaseline: the same switch removes a
// baseline taken from the view and a loaded one.
inline constexpr const char InfoTrendsLoadBaseline[] =
    " Loads a saved baseline and applies its limits, rules and subgroup size to" VARNIK_BREAK
    " the values shown, live, a recording or the bus; it stays when you choose" VARNIK_BREAK
    " another source. BASELINE switched off removes it.";
// With a CTO of 20, a reading 15 away from X, Y shows 75 %. TaughtRowText counts against the same
// scale, 100 for the distance and -100 to 100 for the intensity. For Cpk, a mean of 40 % with a
// standard deviation of 15 % leaves 60 % of room over 45 %, which is 1.33.
inline constexpr const char InfoTrendsRow[] =
    " Select a row of the COLOR TEACH TABLE: DIST shows the distance from its X, Y" VARNIK_BREAK
    " in % of CTO, INT-DEV the deviation from its INT in % of ITO (100 % = the limit)." VARNIK_BREAK
    " The statistics give the share outside and Cpk: the room from the mean to the" VARNIK_BREAK
    " limit in 3 standard deviations (1.33 or more: the tolerance holds well).";
inline constexpr const char InfoTrendsMain[] =
    " Shows the main panel: the sensor's parameters, its live values and" VARNIK_BREAK
    " the COLOR TEACH TABLE. Choose the sensor's port there in PORT.";
inline constexpr const char InfoTrendsPng[] =
    " Saves the charts as a PNG image, with lines above them that say what they show:" VARNIK_BREAK
    " source, time span, subgroup, baseline, the rules that fired and Cpk." VARNIK_BREAK
    " The image has the size chosen beside the button.";
// Since the size includes the lines above, more lines leave less height for the charts.
inline constexpr const char InfoTrendsPngSize[] =
    " The size of the exported image in pixels, the lines above the charts included:" VARNIK_BREAK
    " the window's size on the screen, or a size for a report or a screen.";
// The two cases are ExportRows and ExportSubgroups; the columns are listed in the order that
// SubgroupHeader writes them.
inline constexpr const char InfoTrendsCsv[] =
    " With raw values: saves the values in view as a CSV file in the format of REC." VARNIK_BREAK
    " With subgroups: saves the subgroups in view as a table: time, n, mean and" VARNIK_BREAK
    " R or s of each channel, EWMA, and the rules that flagged them.";
inline constexpr const char InfoTrendsSource[] =
    " Shows where the values come from: LIVE, the recording opened or the sensor on" VARNIK_BREAK
    " the bus. Where the line is too long for the window, rest the pointer on it.";
// Drawing both extremes of a pixel column keeps a single outlier visible even when thousands of
// readings share that column. The event flags get their names from Markers, which puts the date
// and time before the event's text.
inline constexpr const char InfoTrendChart[] =
    " MOUSE WHEEL: zoom the time axis around the pointer." VARNIK_BREAK
    " DRAG: move the time axis. DOUBLE CLICK: show all values." VARNIK_BREAK
    " Each pixel column shows the lowest and the highest value in it." VARNIK_BREAK
    " Flags above the charts mark events (GO, STOP, TEACH, ...): point at one to name it.";
inline constexpr const char InfoTrendsStats[] =
    " Statistics of the values in view: minimum, maximum, mean, standard deviation (sd)," VARNIK_BREAK
    " the color numbers by share, the taught row's capability, the baseline's limits" VARNIK_BREAK
    " and the overlay's values.";
inline constexpr const char InfoTrendsOverlay[] =
    " Switch on: choose a second recording (for example an approved run) to draw" VARNIK_BREAK
    " lighter over the values shown, with its own statistics. Switch off: none.";
// If the values shown start at 06:00 and the overlay at 08:00, the first way puts both starts at
// the same point, while the second begins the overlay two hours in.
inline constexpr const char InfoTrendsAlign[] =
    " How the overlay lies over the values shown: both starting together, or at the" VARNIK_BREAK
    " same time of day.";
// The readings 10, 12, 11, 13 and 14 make one point with mean 12 and, as there are no more than 10
// of them, range R = 14 - 10 = 4.
inline constexpr const char InfoTrendsSubgroup[] =
    " The readings each point of the charts stands for: a span of time, or n readings" VARNIK_BREAK
    " in a row. Each subgroup shows its mean and, below it, its range R (up to 10" VARNIK_BREAK
    " readings) or standard deviation s. RAW shows every reading.";
inline constexpr const char InfoTrendsCount[] =
    " n: the readings of a subgroup when SUBGROUP is n READINGS.";
// The closing remark speaks of "the last two", so TREND 6 and 2 OF 3 must stay at the end of the
// list. For 2 OF 3, take a centre of 100 and a sigma of 5: the means 111, 104 and 112 are flagged,
// as two lie above 110, but 111, 104 and 89 are not, as the two lie on opposite sides.
inline constexpr const char InfoTrendsRules[] =
    " The rules that flag a subgroup's mean, against the baseline:" VARNIK_BREAK
    " 3 SIGMA: one mean beyond the control limits." VARNIK_BREAK
    " RUN 8: 8 means in a row on one side of the centre line." VARNIK_BREAK
    " TREND 6: 6 means in a row steadily rising or falling." VARNIK_BREAK
    " 2 OF 3: 2 of 3 means in a row beyond 2 sigma on the same side." VARNIK_BREAK
    " The last two are off at first: they flag a steady line a few times a day.";
// The channels named here are those that get an EWMA column in the subgroup export.
inline constexpr const char InfoTrendsEwma[] =
    " EWMA: for X, Y and INT a chart of the exponentially weighted moving average" VARNIK_BREAK
    " of the subgroup means, with its limits; it shows a slow drift early.";
// Each new average is lambda times the new mean plus the rest of the weight times the old average.
// From 100, a new mean of 110 moves it to 102 with a lambda of 0.2 and to 104 with 0.4, so a small
// value smooths more and lets a slow drift stand out from the noise.
inline constexpr const char InfoTrendsLambda[] =
    " The weight of the newest subgroup in the EWMA: smaller finds slower drift.";
inline constexpr const char InfoTrendsLanes[] =
    " The channels the charts show; C-No and a taught row's lanes stay.";
// The rules measure against a baseline, as InfoTrendsRules says, so flags depend on one being set.
inline constexpr const char InfoTrendsFlags[] =
    " The subgroups the rules flagged, with time, channel and rule." VARNIK_BREAK
    " Click a line to zoom the charts there.";

#undef VARNIK_BREAK

} // namespace varnik::trends

// A sensor's tile: its lines and colours from what the board knows of it.
#include "board/sensor_tile.h"

#include "board/tile_words.h"
#include "bus/state_text.h"
#include "teach/circles.h"

#include <cstdio>

namespace varnik::board {

namespace {

constexpr int Black = 0x000000;
constexpr int Grey = 0x707070;
constexpr int Green = 0x007A00;
constexpr int Orange = 0xB04A00;
constexpr int Red = 0xC80000;
constexpr int DarkRed = 0x900000;
constexpr int NoneColour = 0xB0B0B0; // C-No 255, as TRENDS draws it

// Readings stop showing a rate this long after the last came.
constexpr auto RateFor = std::chrono::seconds(5);
// An online sensor whose readings stopped this long ago says so.
constexpr auto SilentAfter = std::chrono::seconds(10);
// Alarm lines below the rules line's first.
constexpr size_t AlarmLines = TileLines - RulesLine;

// RulesLinesOf and SensorTile pass looks around by pointer, which is sound because the constants
// below live as long as the program.
struct Look {
    int fill, frame;
};
constexpr Look Plain{0xFFFFFF, 0xA0A0A0};
constexpr Look AlarmLook{0xFFE2E2, Red};
constexpr Look LostLook{0xFFF1DC, Orange};
constexpr Look StaleLook{0xFFF8D0, Orange};
constexpr Look OfflineLook{0xECECEC, 0x909090};

// A line with left-hand text only: the empty braces are the text at the right end and the coloured
// shares.
rte::TileLine Line(std::string text, int color = Black, bool bold = false) {
    return {std::move(text), {}, color, bold, {}};
}

std::string RateText(const bus::SensorSummary &s, const TileClock &clock) {
    // A default time means no reading has come yet, so it is tested before an age is computed from
    // it. At exactly 5 s the rate still shows.
    if (s.read == bus::SteadyTime{} || clock.steady - s.read > RateFor) return "- /s";
    const auto rate = s.window.Rate();
    if (!rate) return "- /s";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f /s", *rate);
    return text;
}

// The state line and the line of why under it.
std::pair<rte::TileLine, rte::TileLine> StateLinesOf(const bus::SensorSummary &s,
                                                     const TileClock &clock) {
    // Returns before the state is dereferenced below.
    if (!s.state) return {Line("no state yet", Grey), Line("")};
    const bus::BusState &state = *s.state;
    const StateWords words = StateWordsOf(state, clock.now);
    // Tested before the sensor's own state, which may be out of date without the broker.
    // Everything turns grey, and the second colon appears only when there is a detail to follow
    // it.
    if (clock.brokerLost)
        return {
            Line("broker lost", Grey, true),
            Line("last known: " + words.state + (words.detail.empty() ? "" : ": " + words.detail),
                 Grey)};
    switch (state.state) {
    case bus::SensorState::Online:
        // Between 5 and 10 s of silence only the rate changes, to "- /s"; after that this line
        // gives the reason. A sensor that never sent a reading is not flagged here, as its values
        // line already says so.
        if (s.read != bus::SteadyTime{} && clock.steady - s.read > SilentAfter)
            return {Line(words.state, Green),
                    Line("no readings for " + SecondsText(clock.steady - s.read), Orange)};
        return {Line(words.state, Green), Line("")};
    case bus::SensorState::Lost:
        return {Line(words.state, Orange, true), Line(words.detail, Orange)};
    default:
        return {Line(words.state, state.will ? DarkRed : Grey, state.will),
                Line(words.detail, state.will ? DarkRed : Grey)};
    }
}

std::string ValuesText(const bus::BusReading &r) {
    const link::RowValues &v = r.values;
    return "X " + std::to_string(v[3]) + "  Y " + std::to_string(v[4]) + "  INT " +
           std::to_string(v[5]) + "  C-No " + CnoText(v[6]);
}

// Each share is a code's part of the last minute's readings: 30 readings of one code and 10
// without a color give 0.75 and 0.25.
rte::TileLine SharesLineOf(const bus::SensorSummary &s) {
    const bus::ReadingWindow::CodeCounts counts = s.window.LastMinute();
    long long total = 0;
    for (long long c : counts)
        total += c;
    // Also keeps the division below from a total of zero.
    if (total == 0) return Line("C-No: none in the last minute", Grey);
    rte::TileLine line = Line("C-No");
    for (int code = 0; code < bus::ReadingWindow::Codes; ++code) {
        if (counts[size_t(code)] == 0) continue;
        // None is sorted out first, so it is never used as an index into the circle colors.
        const int color = code == bus::ReadingWindow::None ? NoneColour : teach::sicolarr[code];
        line.shares.push_back({double(counts[size_t(code)]) / double(total), color});
    }
    return line;
}

// The rules' lines: a stale baseline, the active alarms, or what holds
// when there are none; the look they give the tile, if any.
std::vector<rte::TileLine> RulesLinesOf(const bus::SensorSummary &s, const TileClock &clock,
                                        const Look **look) {
    std::vector<rte::TileLine> lines;
    // Without an alarm message the caller's look stays as it was and the rules lines stay blank.
    if (!s.alarms) return lines;
    const bus::AlarmStatus &a = *s.alarms;
    if (a.rules == bus::RulesState::Stale) {
        lines.push_back(Line("baseline stale: " + StaleWords(a), Orange, true));
        lines.push_back(Line("rules paused", Orange));
        *look = &StaleLook;
    } else if (a.rules == bus::RulesState::None) {
        lines.push_back(Line("no baseline", Grey));
    } else if (a.active.empty()) {
        lines.push_back(Line("no alarms (" + Printable(a.baseline) + ")", Green));
    }
    const size_t alarms = a.active.size() + s.moreAlarms;
    for (size_t i = 0; i < a.active.size(); ++i) {
        // The last free line goes to a summary unless exactly one alarm is left, which then fits
        // itself. With four lines and six alarms, three are shown and the fourth line reads "and 3
        // more alarms"; with four alarms all are shown. This also keeps the result within
        // AlarmLines, which SensorTile relies on when it copies the lines.
        if (lines.size() + 1 == AlarmLines && alarms - i > 1) {
            lines.push_back(Line("and " + std::to_string(alarms - i) + " more alarms", Red, true));
            break;
        }
        // The time at the right end is when it began: the tooltip says "since".
        lines.push_back(
            {AlarmText(a.active[i]), ShortTime(a.active[i].since, clock.now), Red, true, {}});
    }
    // Set last, so active alarms override the stale look.
    if (alarms > 0) *look = &AlarmLook;
    return lines;
}

} // namespace

bool Alarming(const bus::SensorSummary &s) {
    return s.alarms && !s.alarms->active.empty();
}

bool IsState(const bus::SensorSummary &s, bus::SensorState state) {
    return s.state && s.state->state == state;
}

rte::Tile SensorTile(const bus::SensorSummary &s, const TileClock &clock) {
    rte::Tile tile;
    tile.id = SensorId(s);
    tile.group = SiteText(s);
    // Fills every line first, so tiles have the same number of lines and the indexed assignments
    // below have elements to write to.
    tile.lines.assign(TileLines, Line(""));
    tile.lines[NameLine] = {Printable(s.name), RateText(s, clock), Black, true, {}};
    std::tie(tile.lines[StateLine], tile.lines[DetailLine]) = StateLinesOf(s, clock);
    tile.lines[IdentLine] = Line(
        s.state && !s.state->ident.empty() ? Printable(s.state->ident) : "no identification", Grey);
    tile.lines[ValuesLine] = s.last ? Line(ValuesText(*s.last)) : Line("no readings yet", Grey);
    tile.lines[SharesLine] = SharesLineOf(s);
    // Later assignments win: lost or offline, then stale, then alarms, and a lost broker over them
    // all. A lost sensor with an active alarm is therefore drawn in the alarm look.
    const Look *look = &Plain;
    if (IsState(s, bus::SensorState::Lost)) look = &LostLook;
    if (IsState(s, bus::SensorState::Offline)) look = &OfflineLook;
    std::vector<rte::TileLine> rules = RulesLinesOf(s, clock, &look);
    for (size_t i = 0; i < rules.size(); ++i)
        tile.lines[RulesLine + i] = std::move(rules[i]);
    // Only fill and frame are replaced; alarm lines keep their red text as the last known state.
    if (clock.brokerLost) look = &OfflineLook;
    tile.fillColor = look->fill;
    tile.frameColor = look->frame;
    tile.tooltip = SensorTooltip(s, clock.now);
    return tile;
}

} // namespace varnik::board

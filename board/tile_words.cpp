/*
 * Turns what the bus knows of one sensor into the short strings of a tile and the many-line text
 * of its tooltip. Small helpers each word one part, such as a state, an alarm or a time, and
 * SensorTooltip joins them, adding a line only for the parts the summary holds. They keep no
 * state: the present time comes in as `now`, so that one drawing measures its times against the
 * same moment. Names, rules and details from the bus go through Printable before they are joined
 * in; SensorId leaves them raw, as it builds a key and not a label.
 */
#include "board/tile_words.h"

#include "bus/publisher.h"
#include "bus/state_text.h"

#include <cstdio>

namespace varnik::board {

namespace {

// `format` must take exactly one double. A longer result is cut at 63 characters instead of
// overrunning the buffer.
std::string Fixed(const char *format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string Since(const std::optional<bus::Clock::time_point> &since, bus::Clock::time_point now) {
    return since ? " " + SinceText(*since, now) : "";
}

// The spool is divided by 2^20 as a double, so 1572864 bytes read "1.5 MB" and not a rounded-down
// "1 MB".
std::string HealthText(const bus::Health &h) {
    return "health at " + bus::LocalTimeText(h.time) + ": " + Fixed("%.2f", h.rowsPerSecond) +
           " rows/s, lost " + Fixed("%.1f", h.lostTodaySeconds) + " s today, spool " +
           Fixed("%.1f MB", double(h.spoolBytes) / (1 << 20)) + " of " +
           bus::BoundText(h.spoolBound) + ", " + std::to_string(h.dropped) + " dropped";
}

std::string RulesText(const bus::AlarmStatus &a) {
    switch (a.rules) {
    case bus::RulesState::Checking: return "rules checking against " + Printable(a.baseline);
    case bus::RulesState::Stale:
        return "rules paused: the baseline " + Printable(a.baseline) +
               " was made for another parameter set (" + StaleWords(a) + ")";
    default: return "rules: no baseline";
    }
}

std::string AlarmDetail(const bus::Alarm &a, bus::Clock::time_point now) {
    return "alarm: " + AlarmText(a) + " " + SinceText(a.since, now) + ": " +
           Fixed("%.1f", a.value) + ", limits " + Fixed("%.1f", a.low) + " to " +
           Fixed("%.1f", a.high);
}

} // namespace

std::string Printable(const std::string &text) {
    return bus::Printable(text);
}

std::string ShortTime(bus::Clock::time_point when, bus::Clock::time_point now) {
    const std::string text = bus::LocalTimeText(when);
    // This counts on LocalTimeText giving "2024-03-04 14:07:09": characters 0 to 9 are the date
    // and the time starts at 11. With the same date as `now` the result is "14:07:09", else the
    // first 16 characters, "2024-03-04 14:07". A text shorter than 11 characters would make substr
    // throw, so a change of that format must be followed here.
    return text.compare(0, 10, bus::LocalTimeText(now), 0, 10) == 0 ? text.substr(11)
                                                                    : text.substr(0, 16);
}

// Each unit is kept up to twice the next one, and the division rounds down: 119 s stays "119 s",
// 120 s is "2 min", 7199 s is "119 min" and 7200 s is "2 h".
std::string SecondsText(std::chrono::steady_clock::duration span) {
    const auto s = std::chrono::duration_cast<std::chrono::seconds>(span).count();
    if (s < 120) return std::to_string(s) + " s";
    if (s < 7200) return std::to_string(s / 60) + " min";
    return std::to_string(s / 3600) + " h";
}

std::string CnoText(uint16_t cno) {
    return bus::ReadingWindow::CodeOf(cno) == bus::ReadingWindow::None ? "none"
                                                                       : std::to_string(cno);
}

StateWords StateWordsOf(const bus::BusState &s, bus::Clock::time_point now) {
    switch (s.state) {
    case bus::SensorState::Online: return {"online" + Since(s.since, now), ""};
    case bus::SensorState::Lost: return {"lost" + Since(s.since, now), Printable(s.detail)};
    default: break;
    }
    // No time is given here: an MQTT will is written when the client connects and sent by the
    // broker after the connection broke, so it cannot carry the moment of the break.
    if (s.will) return {"offline", "monitor dead (its connection to the broker ended)"};
    return {"offline" + Since(s.since, now), "monitor stopped"};
}

std::string AlarmText(const bus::Alarm &a) {
    const std::string channel = a.channel == "CNo" ? "C-No" : Printable(a.channel);
    return channel + " " + Printable(a.rule);
}

std::string SinceText(bus::Clock::time_point since, bus::Clock::time_point now) {
    return "since " + ShortTime(since, now);
}

std::string StaleWords(const bus::AlarmStatus &status) {
    std::string words;
    for (const std::string &word : status.changed)
        words += (words.empty() ? "" : ", ") + Printable(word);
    // RulesText puts these words in brackets, which would stand empty if the status named no
    // changed parameter.
    return words.empty() ? "the parameters" : words;
}

std::string SensorId(const bus::SensorSummary &s) {
    // The first character keeps two sensors apart that share site and name but differ in
    // siteInRoot: "=hall/a" and "/hall/a".
    return (s.siteInRoot ? "=" : "/") + s.site + "/" + s.name;
}

std::string SiteText(const bus::SensorSummary &s) {
    return s.site.empty() ? "(no site)" : Printable(s.site);
}

std::string SensorTooltip(const bus::SensorSummary &s, bus::Clock::time_point now) {
    std::string text = Printable(s.site) + "/" + Printable(s.name) + ": " +
                       (s.state ? Printable(bus::StateText(*s.state)) : "no state yet");
    if (s.last) {
        const link::RowValues &v = s.last->values;
        text += "\nlast reading " + bus::LocalTimeText(s.last->when) + ": RED " +
                std::to_string(v[0]) + ", GREEN " + std::to_string(v[1]) + ", BLUE " +
                std::to_string(v[2]) + ", X " + std::to_string(v[3]) + ", Y " +
                std::to_string(v[4]) + ", INT " + std::to_string(v[5]) + ", C-No " + CnoText(v[6]);
    }
    if (s.health) text += "\n" + HealthText(*s.health);
    if (s.alarms) text += "\n" + RulesText(*s.alarms);
    // The conditional yields a temporary copy of the list, which the loop keeps alive until it
    // ends. Without an alarm status the list is empty and no line is added.
    for (const bus::Alarm &a : s.alarms ? s.alarms->active : std::vector<bus::Alarm>{})
        text += "\n" + AlarmDetail(a, now);
    if (s.moreAlarms > 0) text += "\nand " + std::to_string(s.moreAlarms) + " more alarms";
    if (s.baseline)
        text += "\nbaseline " + Printable(s.baseline->file) + " published " +
                bus::LocalTimeText(s.baseline->time);
    if (s.counts.missed + s.counts.repeated + s.counts.refused > 0)
        text += "\n" + bus::CountsText(s.counts);
    if (s.ahead > 0)
        text += "\nreadings timed over an hour ahead of this clock, left out: " +
                std::to_string(s.ahead);
    return text + "\nClick, or Enter: TRENDS on this sensor.";
}

} // namespace varnik::board

/*
 * Turns the rule firings of successive subgroups into lasting alarms. Each alarm carries a count
 * of quiet subgroups, which a firing sets back to zero and which ends the alarm when it reaches
 * the limit. Raising and clearing are told through the callback as they happen, while updated
 * values show only in the return value and the list of active alarms.
 */
#include "monitor/alarm_book.h"

#include <algorithm>

namespace varnik::monitor {

namespace {

std::string Name(const bus::Alarm &alarm) {
    return alarm.channel + " " + alarm.rule;
}

} // namespace

// A negative span, as after the clock was set back, counts as 0 s. From an hour on the seconds are
// dropped: 11112 s gives "3 h 5 min".
std::string DurationText(std::chrono::system_clock::duration span) {
    const long long s =
        std::max<long long>(0, std::chrono::duration_cast<std::chrono::seconds>(span).count());
    if (s < 60) return std::to_string(s) + " s";
    if (s < 3600) return std::to_string(s / 60) + " min " + std::to_string(s % 60) + " s";
    return std::to_string(s / 3600) + " h " + std::to_string(s / 60 % 60) + " min";
}

bool AlarmBook::Subgroup(const std::vector<Fired> &fired, WallTime when) {
    bool changed = false;
    // Every alarm is first taken as quiet; the loop below sets those that fired back to 0. With a
    // limit of 3, the third quiet subgroup in a row clears.
    for (Entry &entry : active_)
        ++entry.quiet;
    for (const Fired &f : fired) {
        auto entry = std::find_if(active_.begin(), active_.end(), [&](const Entry &e) {
            return e.alarm.channel == f.channel && e.alarm.rule == f.rule;
        });
        if (entry == active_.end()) {
            active_.push_back({{f.channel, f.rule, when, f.value, f.low, f.high}, 0});
            tell_("alarm", f.channel + " " + f.rule + ": " + f.detail);
            changed = true;
            continue;
        }
        entry->quiet = 0;
        changed = changed || entry->alarm.value != f.value || entry->alarm.low != f.low ||
                  entry->alarm.high != f.high;
        // Only the value and limits follow the newest firing; since stays at the first, so the
        // duration told at clearing covers the whole alarm.
        entry->alarm.value = f.value;
        entry->alarm.low = f.low;
        entry->alarm.high = f.high;
    }
    // A stable partition keeps the order of raising and leaves the cleared entries intact behind
    // it, where Clear still reads them before they are erased.
    const auto cleared = std::stable_partition(
        active_.begin(), active_.end(), [&](const Entry &e) { return e.quiet < clearAfter_; });
    for (auto e = cleared; e != active_.end(); ++e)
        Clear(*e, when, "then " + std::to_string(clearAfter_) + " subgroups in control");
    changed = changed || cleared != active_.end();
    active_.erase(cleared, active_.end());
    return changed;
}

bool AlarmBook::ClearAll(WallTime when, const std::string &why) {
    for (const Entry &entry : active_)
        Clear(entry, when, why);
    const bool any = !active_.empty();
    active_.clear();
    return any;
}

std::vector<bus::Alarm> AlarmBook::Active() const {
    std::vector<bus::Alarm> alarms;
    for (const Entry &entry : active_)
        alarms.push_back(entry.alarm);
    return alarms;
}

void AlarmBook::Clear(const Entry &entry, WallTime when, const std::string &why) {
    tell_("alarm-cleared",
          Name(entry.alarm) + ": active " + DurationText(when - entry.alarm.since) + ", " + why);
}

} // namespace varnik::monitor

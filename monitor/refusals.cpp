/*
 * Keeps one running minute per user id and lets repeated refusals pile up in it as a count.
 * Refused logs the first at once; Flush logs the count and drops the entry once its minute is
 * over. Refused calls Flush only when it opens a minute, so a caller must also flush at the time
 * from NextFlush, or a last count waits for the next such refusal.
 */
#include "monitor/refusals.h"

#include "monitor/journal.h"

namespace varnik::monitor {

namespace {

std::string UserText(long long uid) {
    return uid < 0 ? "an unknown user" : "user " + std::to_string(uid);
}

} // namespace

void Refusals::Refused(long long uid, const std::string &text, Clock::time_point now) {
    const auto it = minutes_.find(uid);
    if (it != minutes_.end() && now - it->second.began < Period) {
        ++it->second.more;
        it->second.last = text;
        return;
    }
    // Tells this user's finished minute before the next line overwrites its entry; its count would
    // be lost otherwise.
    Flush(now);
    minutes_[uid] = Minute{.began = now, .more = 0, .last = {}};
    Log(PriorityWarning, "lending socket: " + text);
}

void Refusals::Flush(Clock::time_point now, bool all) {
    for (auto it = minutes_.begin(); it != minutes_.end();) {
        if (!all && now - it->second.began < Period) {
            ++it;
            continue;
        }
        if (it->second.more > 0)
            Log(PriorityWarning, "lending socket: " + std::to_string(it->second.more) +
                                     " more refusals of " + UserText(it->first) +
                                     " within a minute, the last: " + it->second.last);
        it = minutes_.erase(it);
    }
}

Refusals::Clock::time_point Refusals::NextFlush() const {
    Clock::time_point next = Clock::time_point::max();
    for (const auto &[uid, minute] : minutes_)
        next = std::min(next, minute.began + Period);
    return next;
}

} // namespace varnik::monitor

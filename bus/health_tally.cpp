/*
 * Counts readings and adds up the time a sensor is lost, for Take to turn into a rate and a total
 * since local midnight. Lost opens a loss and Found closes it into lostToday_, while Take adds a
 * loss still open without closing it. Found and Take call NewDay first, so that midnight_ is
 * current before a loss is cut off at it.
 */
#include "bus/health_tally.h"

#include "link/measurement_row.h"

namespace varnik::bus {

namespace {

// The local midnight that began the day of `when`.
Clock::time_point LocalMidnight(Clock::time_point when) {
    const auto local = link::ToLocalTime(when);
    const auto sinceMidnight = local - std::chrono::floor<std::chrono::days>(local);
    return std::chrono::floor<std::chrono::milliseconds>(when) - sinceMidnight;
}

double Seconds(Clock::duration d) {
    return std::max(0.0, std::chrono::duration<double>(d).count());
}

} // namespace

void HealthTally::Reading(Clock::time_point when) {
    ++readings_;
    lastReading_ = when;
}

void HealthTally::Lost(Clock::time_point since) {
    // A repeated Lost keeps the first start, so the loss is not shortened.
    if (!lostSince_) lostSince_ = since;
}

void HealthTally::Found(Clock::time_point when) {
    if (!lostSince_) return;
    NewDay(when);
    // Of a loss from 23:50 to 00:10 only the 600 s after midnight count.
    lostToday_ += Seconds(when - std::max(*lostSince_, midnight_));
    lostSince_.reset();
}

void HealthTally::NewDay(Clock::time_point now) {
    const Clock::time_point midnight = LocalMidnight(now);
    if (midnight_ != Clock::time_point{} && midnight != midnight_) lostToday_ = 0;
    midnight_ = midnight;
}

Health HealthTally::Take(Clock::time_point from, Clock::time_point now) {
    NewDay(now);
    Health health;
    health.time = now;
    const double span = Seconds(now - from);
    health.rowsPerSecond = span > 0 ? readings_ / span : 0;
    health.lastReading = lastReading_;
    health.lostTodaySeconds = lostToday_;
    if (lostSince_) health.lostTodaySeconds += Seconds(now - std::max(*lostSince_, midnight_));
    readings_ = 0;
    return health;
}

} // namespace varnik::bus

// What the health message of a sensor sums up between two of them: the
// readings that came, the last one's time, and the time the sensor was lost
// since local midnight.
#pragma once

#include "bus/payloads.h"

#include <chrono>
#include <optional>

namespace varnik::bus {

class HealthTally {
  public:
    void Reading(Clock::time_point when);
    // The sensor was lost at `since`; found again at `when`.
    void Lost(Clock::time_point since);
    void Found(Clock::time_point when);
    // The health at `now`, the readings counted since `from`; the count
    // begins again.
    Health Take(Clock::time_point from, Clock::time_point now);

  private:
    void NewDay(Clock::time_point now);

    long long readings_ = 0;
    std::optional<Clock::time_point> lastReading_;
    std::optional<Clock::time_point> lostSince_; // while lost
    double lostToday_ = 0;                       // seconds, of losses that ended
    Clock::time_point midnight_{};               // the local day's beginning counted in
};

} // namespace varnik::bus

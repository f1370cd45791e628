// The last minute of one sensor's readings, by the second of their own time:
// how many came each second and which colour numbers they carried. Fixed in
// size, whatever the rate: a board keeps one for every sensor it shows.
#pragma once

#include "bus/payloads.h"

#include <array>
#include <cstdint>
#include <optional>

namespace varnik::bus {

class ReadingWindow {
  public:
    static constexpr int Seconds = 60;
    // C-No 0 to 14, and none: every number past 14 (the sensor's 255).
    static constexpr int Codes = 16;
    static constexpr int None = Codes - 1;
    using CodeCounts = std::array<long long, Codes>;

    // A reading older than a minute before the newest is left out.
    void Add(const BusReading &reading);

    // The time of the newest reading; none before the first.
    std::optional<Clock::time_point> Newest() const;
    // Readings a second over the last `seconds` seconds up to the newest
    // reading, from the first of them to the newest; none before there are
    // two readings a time apart.
    std::optional<double> Rate(int seconds = 10) const;
    // The readings of each colour number over the last minute up to the
    // newest reading.
    CodeCounts LastMinute() const;

    static int CodeOf(uint16_t cno) { return cno < None ? cno : None; }

  private:
    struct Slot {
        int64_t second = INT64_MIN; // of the readings counted here
        int count = 0;
        int64_t firstMs = 0; // the earliest reading's time in this second
        std::array<uint16_t, Codes> codes{};
    };
    // Calls f(slot) for each slot of the last `seconds` seconds up to the newest.
    template <class F> void Recent(int seconds, F f) const;

    std::array<Slot, Seconds> slots_{};
    int64_t newestMs_ = INT64_MIN;
};

} // namespace varnik::bus

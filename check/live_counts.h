// Which colour numbers the sensor reports while polling runs: counts of the
// last 100 plausible measurements and of all since GO, and the longest run of
// "none" since GO.
#pragma once

#include <array>
#include <cstdint>

namespace varnik::check {

// The colour numbers 0 to 14 have the slot of their number, "none" (255)
// the last one.
inline constexpr int ColourSlots = 16;
inline constexpr int NoneSlot = ColourSlots - 1;
// The slot of a colour number; -1 for a number no plausible reply carries.
int SlotOf(uint16_t colourNo);

class LiveCounts {
  public:
    static constexpr int Recent = 100; // how many of the latest measurements

    // Counts one plausible measurement's colour number; others are left out.
    void Add(uint16_t colourNo);
    // GO began: the counts since GO start from nothing.
    void StartGo();
    // RESET COUNTS: every count starts from nothing; those since GO count
    // since the reset until GO begins again.
    void Reset();

    int RecentTotal() const { return recentTotal_; }
    int RecentCount(int slot) const { return recent_[slot]; }
    int64_t SinceGoTotal() const { return sinceGoTotal_; }
    int64_t SinceGoCount(int slot) const { return sinceGo_[slot]; }
    int64_t LongestNoneRun() const { return longestNone_; }
    // Whether the counts "since GO" began at RESET COUNTS, not at GO.
    bool SinceReset() const { return sinceReset_; }

  private:
    std::array<uint8_t, Recent> ring_{}; // slots of the latest measurements
    int ringNext_ = 0;
    int recentTotal_ = 0;
    std::array<int, ColourSlots> recent_{};
    int64_t sinceGoTotal_ = 0;
    std::array<int64_t, ColourSlots> sinceGo_{};
    int64_t noneRun_ = 0, longestNone_ = 0;
    bool sinceReset_ = false;
};

// The counts the program keeps while it runs.
LiveCounts &SensorCounts();
// Lets the counts follow polling; called at start-up, once is enough.
void KeepLiveCounts();

} // namespace varnik::check

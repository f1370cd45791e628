// What a stretch of readings (a minute) sums up to: per channel the mean,
// standard deviation, least and greatest value; the share of each colour
// number; the longest run of readings that matched no colour ("none").
#pragma once

#include "link/measurement_row.h"

#include <array>
#include <chrono>
#include <cstdint>

namespace varnik::bus {

inline constexpr int Channels = 6;    // R, G, B, X, Y, INT
inline constexpr int ColourRows = 15; // colour numbers 0 to 14
inline constexpr uint16_t NoColour = 255;

struct ChannelStats {
    double mean = 0;
    double sd = 0; // of the sample; 0 for a single reading
    uint16_t min = 0;
    uint16_t max = 0;
};

struct StatsSummary {
    std::chrono::system_clock::time_point from{}, to{};
    long long count = 0;
    std::array<ChannelStats, Channels> channels{};
    std::array<long long, ColourRows> colours{}; // readings of each colour number
    long long none = 0;                          // readings of no colour
    long long longestNone = 0;                   // the longest run of them
};

class MinuteStats {
  public:
    // Begins a stretch at `from`, forgetting the readings before.
    void Begin(std::chrono::system_clock::time_point from);
    void Add(const link::RowValues &values);
    // The stretch from its beginning to `to`.
    StatsSummary Summary(std::chrono::system_clock::time_point to) const;

  private:
    StatsSummary sums_;
    std::array<double, Channels> squares_{}; // sums of squared distances from the mean
    long long run_ = 0;                      // readings of no colour since the last colour
};

} // namespace varnik::bus

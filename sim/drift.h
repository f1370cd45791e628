// A virtual sensor whose readings move on a schedule, for trying alarms and
// control charts: a step in a channel from a given time (--shift-at, --shift,
// --shift-for) and a steady drift (--drift).
//
// Channels are named as the REC columns: R, G, B, X, Y, INT. A shift moves
// the light the sensor sees, so that every reading stays one the sensor could
// report (X, Y and INT follow from R, G and B by its formulas):
// - R, G, B: the offset is added to that channel; X, Y and INT follow.
// - X, Y, INT: R, G and B become the light whose X, Y and INT are the moved
//   ones: X 30 higher is more red and less blue, with Y and INT as they were
//   (to the rounding of the sensor's whole numbers).
// Values stay within 0 to 4095. The colour number is then classified from the
// reading, as the sensor's own evaluation would see a real shift.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace varnik::sim {

struct Measurement;

enum class Channel { R, G, B, X, Y, Int };
inline constexpr int ChannelCount = 6;

struct Step {
    Channel channel;
    double counts;       // added, may be negative
    double at = 0;       // seconds after the start
    double lasting = -1; // seconds; negative: for good
};

struct DriftPlan {
    std::vector<Step> steps;
    std::array<double, ChannelCount> perHour{}; // counts an hour, by channel

    bool Empty() const;
    // What is added to the channel `seconds` after the start.
    double Offset(Channel channel, double seconds) const;
    // Moves the reading m as the offsets at `seconds` say; its colour number
    // stays.
    void Apply(Measurement *m, double seconds) const;
};

// "X=+30", "int=-12.5": a channel and counts; false when the text is none.
bool ParseShift(const std::string &text, Channel *channel, double *counts);
// "X=+6/h", "R=-2.5/h": a channel and counts an hour.
bool ParseDrift(const std::string &text, Channel *channel, double *perHour);

} // namespace varnik::sim

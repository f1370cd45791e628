/*
 * Parses offsets for single channels and applies them to a reading at a given time. Apply asks
 * Offset for the sum on each channel, then rebuilds the whole measurement, from moved R, G and B
 * or through LightOf from moved X, Y and INT.
 */
#include "sim/drift.h"

#include "sim/sensor.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace varnik::sim {

namespace {

constexpr const char *ChannelNames[ChannelCount] = {"R", "G", "B", "X", "Y", "INT"};
constexpr double MaxCounts = 4095;

bool ParseChannel(const std::string &text, Channel *channel) {
    std::string upper = text;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    for (int c = 0; c < ChannelCount; ++c)
        if (upper == ChannelNames[c]) {
            *channel = static_cast<Channel>(c);
            return true;
        }
    return false;
}

// "CHANNEL=NUMBER" with an optional suffix after the number.
bool ParseAssignment(const std::string &text, const std::string &suffix, Channel *channel,
                     double *value) {
    const auto eq = text.find('=');
    // The channel is written before the number is checked, so it may have changed even when the
    // result is false.
    if (eq == std::string::npos || !ParseChannel(text.substr(0, eq), channel)) return false;
    std::string number = text.substr(eq + 1);
    if (!number.ends_with(suffix)) return false;
    number.erase(number.size() - suffix.size());
    char *end = nullptr;
    *value = std::strtod(number.c_str(), &end);
    // strtod also reads "inf" and "nan", which isfinite refuses; text left after the number, as in
    // "X=6/h" without a suffix to match, is refused too.
    return !number.empty() && end && *end == '\0' && std::isfinite(*value) &&
           std::abs(*value) <= MaxCounts;
}

uint16_t Counts(double value) {
    return static_cast<uint16_t>(std::clamp(std::lround(value), 0L, 4095L));
}

// The light whose reading has these X, Y and INT.
Measurement LightOf(double x, double y, double intensity) {
    x = std::clamp(x, 0.0, MaxCounts);
    // X and Y are shares of 4095, so together they may not pass it, or blue would turn negative.
    y = std::clamp(y, 0.0, MaxCounts - x);
    const double sum = 3 * std::clamp(intensity, 0.0, MaxCounts);
    const double red = std::round(x * sum / MaxCounts), green = std::round(y * sum / MaxCounts);
    // Blue takes the rest of the sum, so rounding red and green does not move INT. X 1395, Y 1365
    // and INT 1000 give a sum of 3000 and the light 1022, 1000, 978.
    return Reading(Counts(red), Counts(green), Counts(sum - red - green));
}

} // namespace

bool DriftPlan::Empty() const {
    return steps.empty() &&
           std::all_of(perHour.begin(), perHour.end(), [](double rate) { return rate == 0; });
}

double DriftPlan::Offset(Channel channel, double seconds) const {
    double offset = perHour[static_cast<int>(channel)] * seconds / 3600;
    // Steps that overlap add up. One at 10 s lasting 5 s counts from 10 up to, but not including,
    // 15.
    for (const Step &step : steps)
        if (step.channel == channel && seconds >= step.at &&
            (step.lasting < 0 || seconds < step.at + step.lasting))
            offset += step.counts;
    return offset;
}

void DriftPlan::Apply(Measurement *m, double seconds) const {
    std::array<double, ChannelCount> offset;
    for (int c = 0; c < ChannelCount; ++c)
        offset[c] = Offset(static_cast<Channel>(c), seconds);
    const uint16_t colour = m->colour;
    // R, G and B move first, and the other offsets then act on the result. Without an offset the
    // reading skips the rebuilding and its rounding.
    if (offset[0] != 0 || offset[1] != 0 || offset[2] != 0)
        *m = Reading(Counts(m->red + offset[0]), Counts(m->green + offset[1]),
                     Counts(m->blue + offset[2]));
    if (offset[3] != 0 || offset[4] != 0 || offset[5] != 0)
        *m = LightOf(m->x + offset[3], m->y + offset[4], m->intensity + offset[5]);
    m->colour = colour;
}

bool ParseShift(const std::string &text, Channel *channel, double *counts) {
    return ParseAssignment(text, "", channel, counts);
}

bool ParseDrift(const std::string &text, Channel *channel, double *perHour) {
    return ParseAssignment(text, "/h", channel, perHour);
}

} // namespace varnik::sim

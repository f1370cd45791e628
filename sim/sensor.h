// The virtual sensor's memory and its answers to request frames.
#pragma once

#include "link/protocol.h"
#include "sim/drift.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace varnik::sim {

using link::FrameBytes;
using link::IdentChars;
using link::ImageWords;
inline constexpr uint16_t NoColour = link::NoColourNo;

using Image = std::array<uint16_t, ImageWords>;

struct Measurement {
    uint16_t red, green, blue, x, y, intensity, colour;
};

// What the sensor reports for the light on its three channels: X and Y the
// shares of RED and GREEN in 4095ths of the sum, INT a third of the sum; no
// colour number yet.
Measurement Reading(uint16_t red, uint16_t green, uint16_t blue);

// The colour number for a measured point: the first active teach row (0 to
// MAXCOL-No. - 1) whose circle holds (x, y) and whose band holds the intensity;
// NoColour when there is none or the intensity is below the limit.
uint16_t Classify(const Image &image, uint16_t x, uint16_t y, uint16_t intensity);

// A list of colour numbers such as "3,3,3,255": each 0 to 14, or 255 for
// none. False when the text is no such list.
bool ParseColourSequence(const std::string &text, std::vector<uint16_t> *sequence);

class Sensor {
  public:
    explicit Sensor(uint32_t seed = 1);

    // Where the EEPROM is kept between runs: loaded now when the file exists
    // (RAM starts from it), written on every store. False when it exists but
    // cannot be read as 90 numbers.
    bool UseEepromFile(const std::string &path);

    // The reply to one 184-byte request frame; empty for stores and unknown codes.
    std::vector<uint8_t> Answer(const uint8_t *frame);

    // One measurement of the simulated target under the RAM's settings.
    Measurement Measure();

    // Measurement requests are answered with these rows in turn, from the
    // first again after the last, instead of measuring; none: measuring again.
    void Replay(std::vector<Measurement> rows);

    // Measurements report these colour numbers in turn, from the first again
    // after the last, instead of classifying; none: classifying again.
    void ReportColours(std::vector<uint16_t> sequence);
    // Gaussian noise of `counts` (standard deviation) on RED, GREEN and BLUE
    // of every measurement, on top of the sensor's own; 0: none.
    void SetNoise(double counts) { noise_ = counts; }
    // Measurements (measured or replayed) move as the plan says; `clock`
    // gives the seconds since the start, by default those since this call.
    void SetDrift(DriftPlan plan, std::function<double()> clock = {});

    Image ram{};
    Image eeprom{};
    // A failing EEPROM: this word is stored one higher than it was sent
    // (65535 as 0); -1 for none.
    int eepromFault = -1;
    // Replies to the next measurement requests, in turn, before measuring again.
    std::deque<Measurement> queued;
    std::string ident = "VIRTUAL RGB COLOUR SENSOR  SIM 1.0";

    // The settings and teach table the sensor leaves the factory with.
    static Image FactoryImage();

  private:
    Measurement NextMeasurement();           // the next replayed row, else a measurement
    uint16_t ColourOf(const Measurement &m); // the colour number a measurement reports
    void StoreEeprom(const Image &image);
    void AddNoise(uint16_t (&rgb)[3]);
    void Drift(Measurement *m); // the drift plan's offsets now

    std::mt19937 rng_;
    uint64_t samples_ = 0;
    std::string eepromFile_;
    std::vector<Measurement> replay_;
    size_t replayNext_ = 0;
    std::vector<uint16_t> colours_;
    size_t colourNext_ = 0;
    double noise_ = 0;
    DriftPlan drift_;
    std::function<double()> clock_;
};

} // namespace varnik::sim

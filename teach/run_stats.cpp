#include "teach/run_stats.h"

#include "link/protocol.h"
#include "teach/teach_in.h"

#include <algorithm>
#include <cmath>

namespace varnik::teach {

namespace {

using Field = uint16_t Reading::*;

constexpr int MaxValue = 4095;
constexpr int MaxCell = 0xFFFF;
// Rounding noise of the square root must not lift an exact 3 × spread to the
// next integer.
constexpr double Slack = 1e-9;

// floor(mean + 0.5), exactly, in integers.
int RoundedMean(std::span<const Reading> readings, Field field) {
    int64_t sum = 0;
    for (const Reading &r : readings)
        sum += r.*field;
    const auto n = static_cast<int64_t>(readings.size());
    return static_cast<int>((2 * sum + n) / (2 * n));
}

double Mean(std::span<const Reading> readings, Field field) {
    double sum = 0;
    for (const Reading &r : readings)
        sum += r.*field;
    return sum / static_cast<double>(readings.size());
}

// The root mean square of the readings' deviations in one field or, with a
// second field, their distances from the mean point of both.
double Spread(std::span<const Reading> readings, Field a, Field b = nullptr) {
    const double meanA = Mean(readings, a), meanB = b ? Mean(readings, b) : 0;
    double sum = 0;
    for (const Reading &r : readings) {
        const double da = r.*a - meanA, db = b ? r.*b - meanB : 0;
        sum += da * da + db * db;
    }
    return std::sqrt(sum / static_cast<double>(readings.size()));
}

uint16_t CellValue(int value) {
    return static_cast<uint16_t>(std::clamp(value, 0, MaxCell));
}

Field ContrastChannel(unsigned evalmode) {
    switch (evalmode) {
    case link::ContrastR: return &Reading::red;
    case link::ContrastG: return &Reading::green;
    default: return &Reading::blue;
    }
}

// UL and LL around the channel's mean, in a window at least as wide as a
// single teach-in's and inside 0..4095.
void TeachContrastRun(std::span<const Reading> readings, unsigned evalmode, RunCells *run) {
    const Field channel = ContrastChannel(evalmode);
    run->spread.contrast = Spread(readings, channel);
    const int w = std::min(MaxContrastHalfWindow,
                           std::max(ContrastHalfWindow, ThreeSpread(run->spread.contrast)));
    const int v = std::clamp(RoundedMean(readings, channel), w, MaxValue - w);
    run->cells = {CellValue(v + w), CellValue(v - w)};
    run->words = 2;
}

} // namespace

int ThreeSpread(double spread) {
    return static_cast<int>(std::min<double>(std::ceil(3 * spread - Slack), MaxCell));
}

bool CoversSpread(int tolerance, double spread) {
    return tolerance >= ThreeSpread(spread);
}

RunCells TeachRun(std::span<const Reading> readings, unsigned evalmode, unsigned pmod) {
    RunCells run;
    run.spread.readings = static_cast<int>(readings.size());
    if (readings.empty()) return run;
    if (link::IsContrastMode(evalmode)) {
        TeachContrastRun(readings, evalmode, &run);
        return run;
    }
    run.spread.xy = Spread(readings, &Reading::x, &Reading::y);
    run.spread.intensity = Spread(readings, &Reading::intensity);
    const uint16_t x = CellValue(RoundedMean(readings, &Reading::x));
    const uint16_t y = CellValue(RoundedMean(readings, &Reading::y));
    if (evalmode == link::XYMode) {
        run.cells = {x, y, CellValue(std::max(XYRadius, ThreeSpread(run.spread.xy)))};
        run.words = 3;
        return run;
    }
    const int band = pmod == 0 ? StatBand : DynBand;
    run.cells = {x, y, CellValue(std::max(ColourRadius, ThreeSpread(run.spread.xy))),
                 CellValue(RoundedMean(readings, &Reading::intensity)),
                 CellValue(std::max(band, ThreeSpread(run.spread.intensity)))};
    run.words = 5;
    return run;
}

} // namespace varnik::teach

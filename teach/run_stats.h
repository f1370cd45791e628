// A run of readings taught into one row: the centre from their mean, the
// tolerances from their spread. Pure computation on the readings.
#pragma once

#include "teach/row_spread.h"

#include <array>
#include <cstdint>
#include <span>

namespace varnik::teach {

struct Reading {
    uint16_t red, green, blue, x, y, intensity;
};

// What a run writes: cells[0 .. words - 1] of its row from X on. In the X/Y
// mode X, Y and CTO; in the colour modes all five; in the contrast modes UL
// and LL of row 0, on a table that is reset first.
struct RunCells {
    std::array<uint16_t, 5> cells{};
    int words = 0;
    RowSpread spread; // the readings' count and spreads; `at` is left to the caller
};

// Three times a spread, rounded up: the least tolerance that holds a run.
int ThreeSpread(double spread);
// Whether a tolerance holds readings of that spread (at least ThreeSpread):
// the one comparison behind the run's tolerances, the cells' marks and CHECK,
// so that none of them calls a tolerance the run has written too small.
bool CoversSpread(int tolerance, double spread);

// A run whose X/Y readings spread wider than this (3 × spread) is warned of.
inline constexpr int WideSpread = 300;
// The contrast window's half width stays within this, so it fits into 0..4095.
inline constexpr int MaxContrastHalfWindow = 2047;

// The cells a run of readings (at least one) writes in evaluation mode
// `evalmode` with power mode `pmod`. X, Y and INT are the means rounded half
// up; CTO, ITO and the contrast half width are the larger of a single
// teach-in's fixed value and 3 × the spread (root mean square distance from
// the mean centre for X/Y, standard deviation for INT and the contrast
// channel). One reading gives exactly what a single teach-in writes.
RunCells TeachRun(std::span<const Reading> readings, unsigned evalmode, unsigned pmod);

} // namespace varnik::teach

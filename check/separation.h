// How well the taught colours are kept apart: which active rows' regions
// meet, each row's margin to its nearest neighbour, rows that look untaught,
// and the limits of the contrast modes. Pure functions of the table as the
// panel holds it.
#pragma once

#include "teach/row_spread.h"
#include "teach/run_stats.h"
#include "teach/teach_table.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace varnik::check {

using teach::TableColumns;
using teach::TableRows;
using RowCells = std::array<uint16_t, TableColumns>; // X, Y, CTO, INT, ITO

struct TableState {
    std::array<RowCells, TableRows> rows{};
    int maxcolno = 0;      // MAXCOL-No.: rows 0 to maxcolno - 1 are evaluated
    unsigned evalmode = 0; // EVALMODE
    // The spread of a row's last teach-in from several readings, if any.
    std::array<std::optional<teach::RowSpread>, TableRows> spreads{};
};

// The rows the sensor evaluates: 0 to this - 1 (MAXCOL-No., at most 15).
int ActiveRows(const TableState &t);

// A row looks untaught when all five cells are 0, or all are 1 as RESET
// TABLE leaves them.
enum class Untaught { No, AllZero, AllOne };
Untaught LooksUntaught(const RowCells &row);
// The active rows that look untaught, in row order.
std::vector<int> UntaughtRows(const TableState &t);

// Two rows, a < b.
struct RowPair {
    int a, b;
    bool operator==(const RowPair &) const = default;
};

// Every pair of active taught rows whose regions meet as the automatic
// adjustment has it: the centres' distance (whole part) at most CTO_a + CTO_b
// and the intensity bands overlapping; in the X/Y mode the circles alone
// decide. None in the contrast modes.
std::vector<RowPair> OverlapPairs(const TableState &t);

// The gap between the circles of two rows: the centres' distance (whole
// part) less both radii; 0 where they touch, negative where they overlap.
int32_t CircleGap(const RowCells &a, const RowCells &b);

// A row's margin: the gap between its circle and the nearest circle of an
// active taught row that the intensity alone does not tell apart (in the X/Y
// mode: of any active taught row), distance - CTO_a - CTO_b; 0 or less where
// they meet. nearest is -1 when there is no such row.
struct Margin {
    int row;
    int nearest = -1;
    int32_t distance = 0;
    int32_t gap = 0;
};
// The margin of every active taught row, in row order. None in the contrast modes.
std::vector<Margin> Margins(const TableState &t);

// A tolerance against three times the spread of the readings it was taught
// from: parts whose readings wobble that far are missed when it is smaller.
struct SpreadCheck {
    int tolerance;
    double spread;
    bool Enough() const { return teach::CoversSpread(tolerance, spread); }
};
// CTO against the X/Y spread and, in the colour modes, ITO against the INT
// spread; in the contrast modes half the window UL - LL against the channel's
// spread. Nothing without a spread.
std::optional<SpreadCheck> CircleSpread(const TableState &t, int row);
std::optional<SpreadCheck> BandSpread(const TableState &t, int row);

// The contrast modes: row 0's limits of the raw channel.
struct ContrastLimits {
    int ul, ll;
};
ContrastLimits Limits(const TableState &t);

} // namespace varnik::check

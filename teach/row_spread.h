// How widely the readings of a row's last teach-in run spread. The parameter
// image has no room for it, so it is kept only while the program runs.
#pragma once

#include "teach/teach_table.h"

#include <array>
#include <optional>
#include <string>

namespace varnik::teach {

struct RowSpread {
    int readings = 0;     // how many readings the run took
    std::string at;       // when the row was written, hh:mm:ss
    double xy = 0;        // root mean square distance from the mean centre
    double intensity = 0; // standard deviation of INT (colour modes)
    double contrast = 0;  // standard deviation of the taught channel (contrast modes)
    bool operator==(const RowSpread &) const = default;
};

// Every row's spread, none where no run measured one.
using RowSpreads = std::array<std::optional<RowSpread>, TableRows>;
RowSpreads AllSpreads();
void RestoreSpreads(const RowSpreads &spreads);

// Keeps the spread of a run for row (0..14); rows outside are ignored.
void KeepSpread(int row, const RowSpread &spread);

// Forgets one row's spread (its X or Y was edited) or every row's (GET, file
// load, RESET TABLE).
void ForgetSpread(int row);
void ForgetAllSpreads();

// The row's spread, or nullptr when no run measured one.
const RowSpread *SpreadOf(int row);

} // namespace varnik::teach

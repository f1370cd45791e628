/*
 * Builds the mark and tooltip of one teach table cell from its row's values, the evaluation mode
 * and the spread kept for that row. TeachCellNote asks WhyOutside first, so an unmeasurable value
 * is reported ahead of any spread. Otherwise SpreadNote chooses the text by mode and column, and
 * ToleranceNote decides whether a tolerance gets marked. Nothing is stored here: a note reflects
 * the mode and the kept spreads at the moment of the call.
 */
#include "teach/cell_notes.h"

#include "panel/connection.h"
#include "panel/help_texts.h"
#include "teach/row_spread.h"
#include "teach/run_stats.h"
#include "teach/teach_table.h"

#include <cstdio>
#include <string>

namespace varnik::teach {

namespace {

constexpr int MaxMeasured = 4095;

const char *WhyOutside(int word, std::span<const uint16_t> row) {
    const int value = row[word];
    switch (word) {
    case X:
    case Y:
        if (value > MaxMeasured) return panel::TipCellOutsidePlane;
        // The sum is taken in int and cannot wrap: 3000 + 1095 still lies on the boundary, 3000 +
        // 1096 is beyond it.
        if (!link::IsContrastMode(panel::conn.evalmode) && row[X] + row[Y] > MaxMeasured)
            return panel::TipCellBeyondBoundary;
        return nullptr;
    case INT: return value > MaxMeasured ? panel::TipCellOutsideIntensity : nullptr;
    default: return nullptr;
    }
}

std::string OneDecimal(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// Must choose by the same cases as ContrastChannel in run_stats.cpp, blue as the default included,
// or the tooltip names another channel than the one measured.
const char *ContrastChannelName() {
    switch (panel::conn.evalmode) {
    case link::ContrastR: return "RED";
    case link::ContrastG: return "GREEN";
    default: return "BLUE";
    }
}

// "20 readings at 10:42:07, spread 7.3 (X/Y), 12.0 (INT)", with the spreads
// that count in the evaluation mode.
std::string RunText(const RowSpread &s) {
    std::string text = std::to_string(s.readings) + " readings at " + s.at + ", spread ";
    if (link::IsContrastMode(panel::conn.evalmode))
        return text + OneDecimal(s.contrast) + " (" + ContrastChannelName() + ")";
    text += OneDecimal(s.xy) + " (X/Y)";
    if (panel::conn.evalmode != link::XYMode) text += ", " + OneDecimal(s.intensity) + " (INT)";
    return text;
}

// A tolerance below 3 × the spread leaves out readings of the taught colour:
// its own cell is marked.
rte::CellNote ToleranceNote(const std::string &run, const char *name, int tolerance, double spread,
                            bool toleranceCell) {
    const int needed = ThreeSpread(spread);
    const std::string three = "3 \u00d7 spread " + std::to_string(needed);
    // A spread of 7.3 gives 21.9, rounded up to 22: a radius of 21 marks the cell, 22 does not.
    if (toleranceCell && !CoversSpread(tolerance, spread))
        return {true, std::string(name) + " " + std::to_string(tolerance) + " is below " + three +
                          ": parts of this colour will be missed"};
    return {false, run + "; " + three + ", tolerance " + std::to_string(tolerance)};
}

// The cells of a taught row tell the run; a tolerance it does not hold is marked.
rte::CellNote SpreadNote(int word, std::span<const uint16_t> row, const RowSpread &s) {
    const std::string run = RunText(s);
    if (link::IsContrastMode(panel::conn.evalmode)) {
        if (word != X && word != Y) return {};
        // X holds the window's upper limit and Y its lower one, so 1250 and 1150 give 50.
        const int halfWidth = (row[X] - row[Y]) / 2;
        return {false, run + "; 3 \u00d7 spread " + std::to_string(ThreeSpread(s.contrast)) +
                           ", half width " + std::to_string(halfWidth)};
    }
    // X, Y and CTO come first in a row and tell of the radius; INT and ITO tell of the intensity.
    if (word <= CTO) return ToleranceNote(run, "radius", row[CTO], s.xy, word == CTO);
    if (panel::conn.evalmode == link::XYMode) return {};
    return ToleranceNote(run, "intensity tolerance", row[ITO], s.intensity, word == ITO);
}

} // namespace

rte::CellNote TeachCellNote(int column, int row, std::span<const uint16_t> rowValues) {
    if (rowValues.size() < TableColumns) return {};
    const char *why = WhyOutside(column - 1, rowValues);
    if (why) return {true, why};
    const RowSpread *spread = SpreadOf(row - 1);
    return spread ? SpreadNote(column - 1, rowValues, *spread) : rte::CellNote{};
}

} // namespace varnik::teach

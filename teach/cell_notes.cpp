#include "teach/cell_notes.h"

#include "link/image.h"
#include "panel/help_texts.h"
#include "teach/teach_table.h"

namespace varnik::teach {

namespace {

constexpr int MaxMeasured = 4095;

const char *WhyOutside(int word, std::span<const uint16_t> row) {
    const int value = row[word];
    switch (word) {
    case X:
    case Y:
        if (value > MaxMeasured) return panel::TipCellOutsidePlane;
        if (!link::IsContrastMode(link::evalmode) && row[X] + row[Y] > MaxMeasured)
            return panel::TipCellBeyondBoundary;
        return nullptr;
    case INT: return value > MaxMeasured ? panel::TipCellOutsideIntensity : nullptr;
    default: return nullptr;
    }
}

} // namespace

rte::CellNote TeachCellNote(int column, int, std::span<const uint16_t> rowValues) {
    if (rowValues.size() < TableColumns) return {};
    const char *why = WhyOutside(column - 1, rowValues);
    return why ? rte::CellNote{true, why} : rte::CellNote{};
}

} // namespace varnik::teach

#include "teach/teach_table.h"

#include "link/image.h"
#include "panel/help_texts.h"

#include <algorithm>

namespace varnik::teach {

uint16_t ctt[TableRows][TableColumns];

namespace {

constexpr int MaxMeasured = 4095;

bool IsContrastMode(uint16_t mode) {
    return mode >= 2 && mode <= 4;
}

const char *WhyOutside(int word, std::span<const uint16_t> row) {
    const int value = row[word];
    switch (word) {
    case X:
    case Y:
        if (value > MaxMeasured) return panel::TipCellOutsidePlane;
        if (!IsContrastMode(link::evalmode) && row[X] + row[Y] > MaxMeasured)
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

void ResetTeachTableState() {
    std::fill(&ctt[0][0], &ctt[0][0] + TableRows * TableColumns, 0);
}

} // namespace varnik::teach

#include "teach/teach_table.h"

#include "panel/help_texts.h"

#include <algorithm>

namespace varnik::teach {

uint16_t ctt[TableRows][TableColumns];

namespace {

constexpr int MaxMeasured = 4095;

} // namespace

const char *CellOutsidePlane(int column, int value) {
    if (value <= MaxMeasured) return nullptr;
    switch (column - 1) {
    case X:
    case Y: return panel::TipCellOutsidePlane;
    case INT: return panel::TipCellOutsideIntensity;
    default: return nullptr;
    }
}

void ResetTeachTableState() {
    std::fill(&ctt[0][0], &ctt[0][0] + TableRows * TableColumns, 0);
}

} // namespace varnik::teach

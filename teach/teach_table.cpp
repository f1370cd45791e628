/*
 * Holds the teach table's cells in memory and zeroes them together.
 */
#include "teach/teach_table.h"

#include <algorithm>

namespace varnik::teach {

uint16_t ctt[TableRows][TableColumns];

void ResetTeachTableState() {
    std::fill(&ctt[0][0], &ctt[0][0] + TableRows * TableColumns, 0);
}

} // namespace varnik::teach

/*
 * Holds the one teach table and registers a reset function that sets its every word to zero.
 */
#include "panel/teach_table.h"

#include "rte/state_reset.h"

#include <algorithm>

namespace varnik::panel {

uint16_t ctt[TableRows][TableColumns];

namespace {

void ResetTeachTableState() {
    std::fill(&ctt[0][0], &ctt[0][0] + TableRows * TableColumns, 0);
}

const rte::StateReset resetTeachTableStateRegistration(ResetTeachTableState);

} // namespace

} // namespace varnik::panel

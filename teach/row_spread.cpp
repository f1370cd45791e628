/*
 * Holds one optional spread per table row in memory, with row numbers checked before a single
 * entry is touched.
 */
#include "teach/row_spread.h"

#include "rte/state_reset.h"
#include "teach/teach_table.h"

namespace varnik::teach {

namespace {

RowSpreads spreads;

bool IsRow(int row) {
    return row >= 0 && row < TableRows;
}

} // namespace

void KeepSpread(int row, const RowSpread &spread) {
    if (IsRow(row)) spreads[row] = spread;
}

void ForgetSpread(int row) {
    if (IsRow(row)) spreads[row].reset();
}

void ForgetAllSpreads() {
    spreads.fill(std::nullopt);
}

RowSpreads AllSpreads() {
    return spreads;
}

void RestoreSpreads(const RowSpreads &kept) {
    spreads = kept;
}

const RowSpread *SpreadOf(int row) {
    // Points into the array itself, so the result must not be used after that row's spread is
    // forgotten.
    return IsRow(row) && spreads[row] ? &*spreads[row] : nullptr;
}

namespace {
const rte::StateReset forgetAllSpreadsRegistration(ForgetAllSpreads);
}

} // namespace varnik::teach

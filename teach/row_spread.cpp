#include "teach/row_spread.h"

#include "rte/state_reset.h"
#include "teach/teach_table.h"

#include <array>
#include <optional>

namespace varnik::teach {

namespace {

std::array<std::optional<RowSpread>, TableRows> spreads;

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

const RowSpread *SpreadOf(int row) {
    return IsRow(row) && spreads[row] ? &*spreads[row] : nullptr;
}

namespace {
const rte::StateReset registered(ForgetAllSpreads);
}

} // namespace varnik::teach

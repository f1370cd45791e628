#include "teach/auto_adjust.h"

#include "panel/connection.h"
#include "panel/globals.h"
#include "panel/help.h"
#include "panel/help_texts.h"
#include "panel/ids.h"
#include "rte/panel.h"
#include "rte/stacking.h"
#include "teach/circles.h"
#include "teach/regions.h"
#include "teach/table_undo.h"
#include "teach/teach_table.h"
#include "view/panel_transfer.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace varnik::teach {

using namespace rte;
namespace id = panel::id;

namespace {

// Active rows are the first maxcolno rows; a larger count still ends at the table's end.
int ActiveRows() {
    return std::min<int>(panel::conn.maxcolno, TableRows);
}

// The points and bands stay put while the radii grow, so each pair of active
// rows is looked at once: the distance at which their circles block each
// other, or NeverBlocks when their bands keep them apart.
constexpr int32_t NeverBlocks = -1;
using PairTable = std::array<std::array<int32_t, TableRows>, TableRows>;

PairTable BlockingDistances(int active) {
    PairTable d{};
    for (int k = 0; k < active; ++k)
        for (int p = 0; p < active; ++p)
            d[k][p] = p != k && BandsOverlap(ctt[k], ctt[p]) ? PointDistance(ctt[k], ctt[p])
                                                             : NeverBlocks;
    return d;
}

// Row k may not grow while its circle meets the circle of another active row
// with an overlapping band; touching counts as meeting.
bool IsBlocked(const PairTable &d, int k, int active) {
    const int32_t rk = ctt[k][CTO];
    for (int p = 0; p < active; ++p)
        if (d[k][p] != NeverBlocks && d[k][p] <= rk + int32_t{ctt[p][CTO]}) return true;
    return false;
}

void ResetActiveTolerances(int active) {
    for (int row = 0; row < active; ++row)
        SetTableCellVal(panel::panel, id::TeachTable, MakePoint(CTO + 1, row + 1), 1);
}

} // namespace

void GrowTolerances() {
    const int active = ActiveRows();
    const PairTable d = BlockingDistances(active);
    for (int r = 2; r <= MaxTolerance; ++r)
        for (int k = 0; k < active; ++k)
            if (!IsBlocked(d, k, active)) ctt[k][CTO] = static_cast<uint16_t>(r);
}

void AutoAdjust() {
    view::GetPanelValues();
    ResetActiveTolerances(ActiveRows());
    ScaleGraphData2(0.0, 4095.0);
    rte::BringToFront(panel::panel, id::GraphData2);
    ShowGraphData2();
    GrowTolerances();
    view::SetPanelValues();
    ShowGraphData2();
}

int CBF_AutoAdjust(int, int, int event, void *, int, int) {
    if (event == EventCommit) {
        const TableStep step("AUTO ADJUST");
        AutoAdjust();
    }
    panel::ShowHelpOnRightClick(event, panel::InfoButtonAutoAdjust);
    return 0;
}

} // namespace varnik::teach

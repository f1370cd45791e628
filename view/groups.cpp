/*
 * Shows one of two groups of controls in the same window by switching their visibility. The
 * switch's handler reads its value on a commit and calls ParaVis for nonzero or ParaInVis for 0. A
 * control missing from both lists is not touched by either.
 */
#include "view/groups.h"

#include "panel/globals.h"
#include "panel/help.h"
#include "panel/help_texts.h"
#include "panel/ids.h"
#include "rte/panel.h"

namespace varnik::view {

using namespace rte;
namespace id = panel::id;

namespace {

constexpr int teachGroup[] = {
    id::TeachTable, id::ButtonResetTable,   id::ButtonTeachDataTo, id::EditNo,      id::RadioInc,
    id::ButtonZoom, id::ButtonApplyFromAll, id::AutoAdjust,        id::EditSamples,
};

constexpr int parameterGroup[] = {
    id::EditPmod,     id::EditAverage,  id::EditTrigger, id::EditIntlim, id::SlidePower,
    id::EditMaxcolNo, id::EditOutmode,  id::EditHold,    id::Evalmode,   id::DecoAverage,
    id::DecoTrigger,  id::DecoMaxcolNo, id::DecoOutmode, id::DecoHold,   id::DecoEvalmode,
    id::DecoPower,    id::DecoPmod,     id::DecoIntlim,
};

// N is deduced from the array, so a control added to a list is covered without a count to
// maintain.
template <std::size_t N> void SetGroupVisible(const int (&group)[N], int visible) {
    for (int control : group)
        SetCtrlAttribute(panel::panel, control, AttrVisible, visible);
}

} // namespace

// The outgoing group is hidden completely before the incoming one is shown.
void ParaVis() {
    SetGroupVisible(teachGroup, 0);
    SetGroupVisible(parameterGroup, 1);
}

void ParaInVis() {
    SetGroupVisible(parameterGroup, 0);
    SetGroupVisible(teachGroup, 1);
}

int CBF_ParaVisible(int panel, int control, int event, void *, int, int) {
    if (event == EventCommit) {
        // Starts at 0, so the teach group is chosen if the read stores nothing.
        uint16_t shown = 0;
        GetCtrlVal(panel, control, &shown);
        shown != 0 ? ParaVis() : ParaInVis();
    }
    panel::ShowHelpOnRightClick(event, panel::InfoSwitchPara);
    return 0;
}

} // namespace varnik::view

// A second recording laid over the rows shown, lighter, for comparison: at
// their starts or by the time of day.
#include "panel/help.h"
#include "rte/panel.h"
#include "rte/popup.h"
#include "rte/utility.h"
#include "trends/help_texts.h"
#include "trends/ids.h"
#include "trends/window.h"
#include "trends/window_state.h"

namespace varnik::trends {

using namespace rte;

// On: asks for the recording to lay over; off: none.
int CBF_TrendsOverlay(int, int, int event, void *, int, int) {
    panel::ShowHelpOnRightClick(event, InfoTrendsOverlay);
    if (event != EventCommit) return 0;
    int on = 0;
    GetCtrlVal(trends_panel, id::TrendsOverlay, &on);
    state.overlay = {};
    state.overlayCharts = {};
    if (on)
        if (const auto paths = AskForRecording("recording to compare with"); !paths.empty())
            OpenRecording(paths, &state.overlay);
    SetCtrlVal(trends_panel, id::TrendsOverlay, state.overlay.set != nullptr);
    Refresh();
    return 0;
}

int CBF_TrendsAlign(int, int, int event, void *, int, int) {
    panel::ShowHelpOnRightClick(event, InfoTrendsAlign);
    if (event != EventCommit) return 0;
    int align = 0;
    GetCtrlVal(trends_panel, id::TrendsAlign, &align);
    state.align = static_cast<Align>(align);
    ShowCharts();
    return 0;
}

} // namespace varnik::trends

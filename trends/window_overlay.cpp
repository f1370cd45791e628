// A second recording laid over the rows shown, lighter, for comparison: at
// their starts or by the time of day.
#include "panel/help.h"
#include "rte/panel.h"
#include "rte/popup.h"
#include "rte/utility.h"
#include "trends/help_texts.h"
#include "trends/ids.h"
#include "trends/trends_window.h"
#include "trends/window.h"

namespace varnik::trends {

using namespace rte;

// On: asks for the recording to lay over; off: none.
void TrendsWindow::SwitchOverlay(bool on) {
    overlay_ = {};
    overlayCharts_ = {};
    if (on)
        if (const auto paths = AskForRecording("recording to compare with"); !paths.empty())
            OpenRecording(paths, &overlay_);
    SetCtrlVal(trends_panel, id::TrendsOverlay, overlay_.set != nullptr);
    Refresh();
}

void TrendsWindow::TakeAlign() {
    int align = 0;
    GetCtrlVal(trends_panel, id::TrendsAlign, &align);
    align_ = static_cast<Align>(align);
    ShowCharts();
}

int CBF_TrendsOverlay(int, int, int event, void *, int, int) {
    panel::ShowHelpOnRightClick(event, InfoTrendsOverlay);
    if (event != EventCommit) return 0;
    int on = 0;
    GetCtrlVal(trends_panel, id::TrendsOverlay, &on);
    TheWindow().SwitchOverlay(on != 0);
    return 0;
}

int CBF_TrendsAlign(int, int, int event, void *, int, int) {
    panel::ShowHelpOnRightClick(event, InfoTrendsAlign);
    if (event == EventCommit) TheWindow().TakeAlign();
    return 0;
}

} // namespace varnik::trends

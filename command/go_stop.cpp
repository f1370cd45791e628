// GO and STOP, and what polling shows on the panel: GO lit while it runs,
// the displays, bars, strip chart and the plane's cross with every
// measurement, greyed while their values are not current.
#include "command/buttons.h"
#include "command/observers.h"
#include "panel/connection.h"
#include "panel/globals.h"
#include "panel/help.h"
#include "panel/help_texts.h"
#include "panel/ids.h"
#include "rte/panel.h"
#include "rte/stacking.h"
#include "teach/circles.h"
#include "view/live_display.h"

namespace varnik::command {

using namespace rte;
using link::LinkEvent;
namespace id = panel::id;

int CBF_ButtonGo(int, int, int event, void *, int, int) {
    panel::ShowHelpOnRightClick(event, panel::InfoButtonGo);
    if (event != EventCommit) return 0;
    rte::SendToBack(panel::panel, id::GraphData2); // the live plane, not a zoom, is to be seen
    panel::conn.WaitPacing();
    teach::ClearPlane(id::GraphData1);
    panel::conn.GetData();
    return 0;
}

int CBF_ButtonStop(int, int, int event, void *, int, int) {
    panel::ShowHelpOnRightClick(event, panel::InfoButtonStop);
    if (event == EventCommit) panel::conn.StopPolling();
    return 0;
}

// The displays keep the last good values, greyed until the next good reply.
void ShowPolling(const link::LinkNote &note) {
    switch (note.event) {
    case LinkEvent::PollingStarted: SetCtrlVal(panel::panel, id::ButtonGo, 1); break;
    case LinkEvent::Measured:
        view::SetPanelData();
        view::ShowGraph();
        view::GreyLiveDisplays(false);
        break;
    case LinkEvent::Connecting:
    case LinkEvent::Damaged:
    case LinkEvent::CycleFailed:
    case LinkEvent::SensorLost: view::GreyLiveDisplays(true); break;
    case LinkEvent::PollingEnded: SetCtrlVal(panel::panel, id::ButtonGo, 0); break;
    default: break;
    }
}

} // namespace varnik::command

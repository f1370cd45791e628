// Live measurement polling: GO runs request after request until the flag clears.
#include "link/polling.h"

#include "link/exchange.h"
#include "link/failures.h"
#include "link/image.h"
#include "link/poll_observers.h"
#include "link/recording.h"
#include "link/transactions.h"
#include "panel/globals.h"
#include "panel/help.h"
#include "panel/help_texts.h"
#include "panel/ids.h"
#include "rte/graph.h"
#include "rte/panel.h"
#include "rte/serial.h"
#include "rte/state_reset.h"
#include "teach/circles.h"
#include "view/live_display.h"

namespace varnik::link {

using namespace rte;
namespace id = panel::id;

uint16_t poll;
bool measured;

namespace {

void ShowData() {
    CopyDatatoVars();
    measured = true;
    view::SetPanelData();
    view::ShowGraph();
    view::GreyLiveDisplays(false);
    RecordData();
    NotifyMeasurementShown();
}

// The displays keep the last good values, greyed until the next good reply.
void FailCycle() {
    view::GreyLiveDisplays(true);
    ShowTimeout();
    poll = 0;
}

// One request and its reply. A damaged reply is left unshown, so the displays
// and teach-in keep the last good measurement; a missing or wrong-sized reply,
// or DamagedLimit damaged ones in a row, end polling.
void RunCycle() {
    if (!Exchange(Order::Measure, DataReplyBytes)) {
        FailCycle();
        return;
    }
    GetRxBufData();
    if (DataPlausible(databuf)) {
        ndamagedrow = 0;
        ShowData();
        return;
    }
    NoteDamagedReply();
    if (ndamagedrow >= DamagedLimit)
        FailCycle();
    else
        view::GreyLiveDisplays(true);
}

} // namespace

void GetData() {
    order = static_cast<uint16_t>(Order::Measure);
    poll = 1;
    ClearDamagedCount();
    SetCtrlVal(panel::panel, id::ButtonGo, 1); // lit while polling runs
    NotifyPollingStarted();
    while (poll == 1) {
        RunCycle();
        // STOP, teach-in and the other commands run here, between two cycles.
        ProcessSystemEvents();
    }
    FlushRecording(); // rows held back do not wait for the next GO
    SetCtrlVal(panel::panel, id::ButtonGo, 0);
    NotifyPollingEnded();
}

int CBF_ButtonGo(int, int, int event, void *, int, int) {
    panel::ShowHelpOnRightClick(event, panel::InfoButtonGo);
    if (event != EventCommit) return 0;
    teach::SendToBack(id::GraphData2); // the live plane, not a zoom, is to be seen
    WaitPacing();
    teach::ClearPlane(id::GraphData1);
    GetData();
    return 0;
}

void StopPolling() {
    poll = 0;
}

int CBF_ButtonStop(int, int, int event, void *, int, int) {
    panel::ShowHelpOnRightClick(event, panel::InfoButtonStop);
    if (event == EventCommit) StopPolling();
    return 0;
}

namespace {

void ResetPollingState() {
    poll = 0;
    measured = false;
}

const rte::StateReset registered(ResetPollingState);

} // namespace

} // namespace varnik::link

#include "command/observers.h"

#include "command/buttons.h"
#include "link/events.h"
#include "panel/connection.h"
#include "rte/panel.h"
#include "rte/popup.h"

namespace varnik::command {

namespace {

void ProcessEvents() {
    rte::ProcessSystemEvents();
}

// While a popup waits for the operator, GO goes on a step at a time.
bool PollWhileWaiting() {
    if (panel::conn.poll != 1) return false;
    panel::conn.PollStep();
    return true;
}

} // namespace

void FollowLink() {
    for (link::LinkObserver observer :
         {ShowPolling, ShowStatus, ShowTransfer, ShowLostSensor, ShowRecording})
        panel::conn.ObserveLink(observer);
    panel::conn.SetBetweenCycles(ProcessEvents);
    rte::SetPopupWork(PollWhileWaiting);
    LoadKeepGoing();
}

} // namespace varnik::command

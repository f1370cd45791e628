#include "command/observers.h"

#include "command/buttons.h"
#include "link/events.h"
#include "link/polling.h"
#include "rte/panel.h"
#include "rte/popup.h"

namespace varnik::command {

namespace {

void ProcessEvents() {
    rte::ProcessSystemEvents();
}

// While a popup waits for the operator, GO goes on a step at a time.
bool PollWhileWaiting() {
    if (link::poll != 1) return false;
    link::PollStep();
    return true;
}

} // namespace

void FollowLink() {
    for (link::LinkObserver observer :
         {ShowPolling, ShowStatus, ShowTransfer, ShowLostSensor, ShowRecording})
        link::ObserveLink(observer);
    link::SetBetweenCycles(ProcessEvents);
    rte::SetPopupWork(PollWhileWaiting);
    LoadKeepGoing();
}

} // namespace varnik::command

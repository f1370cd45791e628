// Live measurement polling: GO runs request after request until the flag clears.
#include "link/polling.h"

#include "link/events.h"
#include "link/exchange.h"
#include "link/failures.h"
#include "link/image.h"
#include "link/reconnect.h"
#include "link/recording.h"
#include "rte/state_reset.h"

namespace varnik::link {

thread_local uint16_t poll;
thread_local bool measured;

namespace {

thread_local void (*betweenCycles)() = nullptr;

// REC comes last: a file that fails warns the operator, and while the warning
// waits polling goes on, which takes over the live values.
void TakeMeasurement() {
    CopyDatatoVars();
    measured = true;
    Notify(LinkEvent::Measured);
    RecordData();
}

// One request and its reply; false when no good reply came: none, one of the
// wrong size, or the DamagedLimit-th damaged one in a row. A damaged reply is
// left out, so the live values keep the last good measurement.
bool RunCycle() {
    if (!Exchange(Order::Measure, DataReplyBytes)) return false;
    GetRxBufData();
    if (DataPlausible(databuf)) {
        ndamagedrow = 0;
        TakeMeasurement();
        return true;
    }
    CountDamagedReply();
    if (ndamagedrow >= DamagedLimit) return false;
    Notify(LinkEvent::Damaged);
    return true;
}

// Polling ends before the observers hear of it, so that nothing they do
// (a warning that waits for the operator) polls on.
void FailCycle() {
    poll = 0;
    Notify(LinkEvent::CycleFailed);
}

} // namespace

void SetBetweenCycles(void (*hook)()) {
    betweenCycles = hook;
}

void PollStep() {
    if (SensorLost()) return ReconnectStep();
    if (RunCycle()) return;
    if (reconnect)
        LoseSensor();
    else
        FailCycle();
}

void GetData() {
    order = static_cast<uint16_t>(Order::Measure);
    poll = 1;
    Notify({.event = LinkEvent::PollingStarted, .count = ClearDamagedCount()});
    ReviveGonePort();
    while (poll == 1) {
        PollStep();
        // STOP, teach-in and the other commands run here, between two cycles.
        if (betweenCycles) betweenCycles();
    }
    StopReconnecting();
    FlushRecording(); // rows held back do not wait for the next GO
    Notify(LinkEvent::PollingEnded);
}

void StopPolling() {
    poll = 0;
}

namespace {

void ResetPollingState() {
    poll = 0;
    measured = false;
    betweenCycles = nullptr;
}

const rte::StateReset registered(ResetPollingState);

} // namespace

} // namespace varnik::link

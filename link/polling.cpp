// Live measurement polling: GO runs request after request until the flag clears.
#include "link/connection.h"

#include <algorithm>
#include <iterator>

namespace varnik::link {

// REC comes last: a file that fails warns the operator, and while the warning
// waits polling goes on, which takes over the live values.
void Connection::TakeMeasurement() {
    CopyDatatoVars();
    measured = true;
    Notify({.event = LinkEvent::Measured, .reading = Reading()});
    RecordData();
}

// One request and its reply; false when no good reply came: none, one of the
// wrong size, or the DamagedLimit-th damaged one in a row. A damaged reply is
// left out, so the live values keep the last good measurement.
bool Connection::RunCycle() {
    if (!Exchange(Order::Measure, DataReplyBytes)) return false;
    GetRxBufData();
    if (DataPlausible(databuf)) {
        ndamagedrow = 0;
        TakeMeasurement();
        return true;
    }
    CountDamagedReply();
    if (ndamagedrow >= DamagedLimit) return false;
    LinkNote damaged{.event = LinkEvent::Damaged, .count = ndamaged};
    std::copy(std::begin(databuf), std::end(databuf), damaged.reading.begin());
    Notify(damaged);
    return true;
}

// Polling ends before the observers hear of it, so that nothing they do
// (a warning that waits for the operator) polls on.
void Connection::FailCycle() {
    poll = 0;
    Notify(FailureNote(LinkEvent::CycleFailed));
}

void Connection::SetBetweenCycles(std::function<void()> hook) {
    betweenCycles_ = std::move(hook);
}

void Connection::PollStep() {
    if (SensorLost()) return ReconnectStep();
    if (RunCycle()) return;
    if (reconnect)
        LoseSensor();
    else
        FailCycle();
}

void Connection::GetData() {
    order = static_cast<uint16_t>(Order::Measure);
    poll = 1;
    Notify({.event = LinkEvent::PollingStarted, .count = ClearDamagedCount()});
    ReviveGonePort();
    while (poll == 1) {
        PollStep();
        // STOP, teach-in and the other commands run here, between two cycles.
        if (betweenCycles_) betweenCycles_();
    }
    StopReconnecting();
    FlushRecording(); // rows held back do not wait for the next GO
    Notify(LinkEvent::PollingEnded);
}

void Connection::StopPolling() {
    poll = 0;
}

} // namespace varnik::link

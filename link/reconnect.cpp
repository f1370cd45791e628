// Reconnecting a lost sensor between the steps of the polling loop.
#include "link/connection.h"
#include "link/ident_text.h"
#include "rte/utility.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <string>
#include <thread>

namespace varnik::link {

namespace {

// Seconds before attempt 1, 2, ...; the last one from then on.
constexpr double Backoff[] = {0.5, 1, 2, 5, 10};
// Seconds of one wait between two calls of the polling loop's hook.
constexpr double Slice = 0.02;

} // namespace

void Connection::ScheduleAttempt() {
    ++attempt_;
    const int last = static_cast<int>(std::size(Backoff));
    dueAt_ = rte::Timer() + Backoff[std::min(attempt_, last) - 1];
    Notify(
        {.event = LinkEvent::Reconnecting, .count = attempt_, .seconds = rte::Timer() - lostAt_});
}

// The port opened again and the sensor on it told its identification.
bool Connection::Reopened() {
    if (OpenSensorPort(com, comDevice) && Exchange(Order::Ident, IdentReplyBytes)) return true;
    ClosePort();
    return false;
}

// A sensor answers again: the same one polls on; another one ends polling
// and its recording, since the panel and the file belong to the one before.
// Either may have lost its RAM with its power. `seconds`: how long it was
// lost, 0 when that is not known.
void Connection::Found(double seconds) {
    const std::string before = szIdent;
    GetRxBufIdent();
    EndReconnect();
    ForgetSensorImages();
    ndamagedrow = 0;
    Notify({.event = LinkEvent::IdentRead, .text = IdentText(szIdent), .ident = szIdent});
    // A sensor whose identification never came cannot be told from this one.
    if (before.empty() || before == szIdent)
        return Notify({.event = LinkEvent::Reconnected, .seconds = seconds});
    poll = 0;
    measured = false;
    StopRecording("another sensor");
    Notify({.event = LinkEvent::OtherSensor,
            .text = IdentText(before.c_str()),
            .outcome = IdentText(szIdent),
            .seconds = seconds});
}

bool Connection::SensorLost() const {
    return lostAt_ >= 0;
}

void Connection::LoseSensor() {
    // The sensor stopped answering when the failed cycle began, not when its
    // reply wait gave up.
    const double now = rte::Timer();
    lostAt_ = tstart > 0 && tstart <= now ? tstart : now;
    attempt_ = 0;
    FlushRecording(); // the rows before the loss reach the file now
    ClosePort();
    LinkNote lost = FailureNote(LinkEvent::SensorLost);
    lost.seconds = now - lostAt_;
    Notify(lost);
    ScheduleAttempt();
}

void Connection::AwaitSensor() {
    tstart = 0; // lost now, not at a cycle before this connection
    LoseSensor();
}

void Connection::ReconnectStep() {
    const double left = dueAt_ - rte::Timer();
    if (left > 0) {
        std::this_thread::sleep_for(std::chrono::duration<double>(std::min(left, Slice)));
        return;
    }
    if (Reopened()) return Found(rte::Timer() - lostAt_);
    ScheduleAttempt();
}

void Connection::StopReconnecting() {
    if (!SensorLost()) return;
    const double seconds = rte::Timer() - lostAt_;
    EndReconnect();
    Notify({.event = LinkEvent::ReconnectEnded, .seconds = seconds});
}

void Connection::EndReconnect() {
    lostAt_ = -1;
}

void Connection::ReviveGonePort() {
    if (port->Gone() && Reopened()) Found(0);
}

} // namespace varnik::link

// Reconnecting a lost sensor between the steps of the polling loop.
#include "link/reconnect.h"

#include "link/change_log.h"
#include "link/events.h"
#include "link/exchange.h"
#include "link/failures.h"
#include "link/ident_text.h"
#include "link/image.h"
#include "link/polling.h"
#include "link/recording.h"
#include "link/transactions.h"
#include "link/waits.h"
#include "rte/serial.h"
#include "rte/state_reset.h"
#include "rte/utility.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <string>
#include <thread>

namespace varnik::link {

thread_local bool reconnect;

namespace {

// Seconds before attempt 1, 2, ...; the last one from then on.
constexpr double Backoff[] = {0.5, 1, 2, 5, 10};
// Seconds of one wait between two calls of the polling loop's hook.
constexpr double Slice = 0.02;

thread_local double lostAt = -1; // Timer reading of the loss; negative while none
thread_local int attempt;        // the attempt that comes next
thread_local double dueAt;       // Timer reading when it is due

void ScheduleAttempt() {
    ++attempt;
    const int last = static_cast<int>(std::size(Backoff));
    dueAt = rte::Timer() + Backoff[std::min(attempt, last) - 1];
    Notify({.event = LinkEvent::Reconnecting, .count = attempt, .seconds = rte::Timer() - lostAt});
}

// The port opened again and the sensor on it told its identification.
bool Reopened() {
    if (OpenSensorPort(com, comDevice.c_str()) >= 0 && Exchange(Order::Ident, IdentReplyBytes))
        return true;
    rte::CloseCom(com); // fails when it did not open, which leaves nothing to close
    return false;
}

// A sensor answers again: the same one polls on; another one ends polling
// and its recording, since the panel and the file belong to the one before.
// Either may have lost its RAM with its power. `seconds`: how long it was
// lost, 0 when that is not known.
void Found(double seconds) {
    const std::string before = szIdent;
    GetRxBufIdent();
    EndReconnect();
    ForgetSensorImages();
    ndamagedrow = 0;
    Notify({.event = LinkEvent::IdentRead, .text = IdentText(szIdent)});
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

} // namespace

bool SensorLost() {
    return lostAt >= 0;
}

void LoseSensor() {
    // The sensor stopped answering when the failed cycle began, not when its
    // reply wait gave up.
    const double now = rte::Timer();
    lostAt = tstart > 0 && tstart <= now ? tstart : now;
    attempt = 0;
    FlushRecording(); // the rows before the loss reach the file now
    rte::CloseCom(com);
    Notify({.event = LinkEvent::SensorLost, .seconds = now - lostAt});
    ScheduleAttempt();
}

void ReconnectStep() {
    const double left = dueAt - rte::Timer();
    if (left > 0) {
        std::this_thread::sleep_for(std::chrono::duration<double>(std::min(left, Slice)));
        return;
    }
    if (Reopened()) return Found(rte::Timer() - lostAt);
    ScheduleAttempt();
}

void StopReconnecting() {
    if (!SensorLost()) return;
    const double seconds = rte::Timer() - lostAt;
    EndReconnect();
    Notify({.event = LinkEvent::ReconnectEnded, .seconds = seconds});
}

void EndReconnect() {
    lostAt = -1;
}

void ReviveGonePort() {
    if (rte::ComPortGone(com) && Reopened()) Found(0);
}

namespace {

void ResetReconnectState() {
    reconnect = false;
    lostAt = -1;
    attempt = 0;
    dueAt = 0;
}

const rte::StateReset registered(ResetReconnectState);

} // namespace

} // namespace varnik::link

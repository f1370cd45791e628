// Riding out a lost sensor while GO runs. With `reconnect` on, a cycle that
// gets no good reply (the cable pulled, the adapter gone, the sensor off)
// does not end polling: the port is closed, and opened again and the
// identification asked for 0.5, 1, 2 and 5 s after each failed attempt, then
// every 10 s; the port's device is looked up afresh each time, so a link
// such as /dev/serial/by-id/... that now leads to another device is followed.
// When the same sensor answers, polling goes on; when another answers,
// polling ends; STOP ends the attempts.
#pragma once

namespace varnik::link {

extern thread_local bool reconnect; // off: a failed cycle ends polling, as it always did

// Whether polling waits for a lost sensor now.
bool SensorLost();
// A cycle got no good reply: the sensor counts as lost from now.
void LoseSensor();
// While it is lost: waits a short slice, or makes the attempt that is due.
void ReconnectStep();
// Polling ends: a lost sensor is no longer waited for, and that is told.
void StopReconnecting();
// A new connection: the loss is forgotten without a word.
void EndReconnect();
// Before GO's first cycle: a port whose device went away since it was opened
// (the sensor was lost without KEEP GOING and its adapter plugged in again)
// is opened again and the sensor found again as above, so that GO needs no
// new choice of the port. When it does not open, the first cycle fails.
void ReviveGonePort();

} // namespace varnik::link

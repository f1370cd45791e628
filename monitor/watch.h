// One sensor watched, in the thread the monitor gives it: its connection
// polls at the line's rate and rides out every loss, and what happens goes to its
// sinks: every reading, the identification and the RAM parameter set at
// start and after every reconnect, and the events of the event log.
#pragma once

#include "monitor/settings.h"
#include "monitor/sink.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace varnik::monitor {

// What other threads ask of a sensor's thread, and what it tells them. The
// requests are looked at between two cycles, and every few milliseconds
// while the sensor is lost or lent.
struct WatchControl {
    std::atomic<bool> stop{false};     // write what is held back and end
    std::atomic<bool> reopen{false};   // open every file afresh (SIGHUP)
    std::atomic<bool> lend{false};     // close the port for the window
    std::atomic<bool> giveBack{false}; // the window is done: take the sensor back
    std::atomic<bool> lent{false};     // set by the sensor's thread: the port is closed
    std::function<void()> changed;     // called in the sensor's thread when `lent` changed
                                       // or the thread ends; set before it starts
};

// The sinks of a sensor: the event log, the daily REC files and the
// messages on standard error, each told `tell` to raise an event, and the
// sinks of AddSinkMaker, each with `tell` behind a TroubleGate.
std::vector<std::unique_ptr<Sink>> MakeSinks(const SensorConfig &sensor, const std::string &dataDir,
                                             const Tell &tell);

// Watches the sensor until control.stop, in the calling thread, which must
// be one of its own (the serial port belongs to the thread that opened it):
// makes the sensor's connection, connects, polls, and ends with the event
// "stopped" and the port closed.
void WatchSensor(const SensorConfig &sensor, const std::string &dataDir, WatchControl &control);

} // namespace varnik::monitor

// The monitor's main thread: a thread for each sensor, the signals, and the
// window's requests to borrow a sensor.
#pragma once

#include "monitor/settings.h"

namespace varnik::monitor {

// Blocks SIGTERM, SIGINT and SIGHUP, which Supervise then takes from a
// signalfd; called first of all, before any thread starts, so that every
// thread inherits the blocked set. SIGPIPE is ignored: a reader gone is an
// error of the write, not the end of the program. Empty, or what the system
// refused.
std::string HoldSignals();

// Makes the data folder; false with *why when it cannot be made or written.
bool PrepareDataDir(const std::string &dir, std::string *why);

// Watches every sensor until SIGTERM or SIGINT, then lets each write what
// it holds and end; SIGHUP has every file opened afresh. Needs the Qt
// application object (the serial port does). ExitDone, or ExitSystem when
// the system refuses the signals' or the wake-up's descriptor.
int Supervise(const Settings &settings);

} // namespace varnik::monitor

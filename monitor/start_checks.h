// What varnik-monitor makes sure of before it watches anything: room for
// the descriptors its sensors take, and no other monitor writing the same
// sensor's files.
#pragma once

#include "monitor/settings.h"

#include <string>
#include <vector>

namespace varnik::monitor {

// Descriptors one sensor takes at most: its port, its daily file, its event
// log and parameter memory, its thread's wake-ups, and with a broker the
// connection, its spool and the MQTT library's own.
inline constexpr long FilesPerSensor = 16;
// Descriptors of the program itself: standard streams, signals, the lending
// socket and its clients, the lock files' folder.
inline constexpr long FilesOfTheProgram = 128;

// The most sensors one monitor is documented to watch; the service allows
// the open files they need.
inline constexpr size_t MaxSensors = 256;

// Descriptors `sensors` sensors need.
long FilesNeeded(size_t sensors);

// Raises the soft limit on open files to the hard limit. Empty when the
// limit then allows `needed`; else what to do about it, naming both.
std::string RaiseFileLimit(long needed);

// Takes the lock "NAME.lock" in the data folder for each sensor (flock),
// held until the program ends, with the process id in it. Empty; or, when
// another monitor holds one or a lock cannot be made, which and why.
std::string LockSensors(const Settings &settings);

} // namespace varnik::monitor

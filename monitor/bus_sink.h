// Publishing a sensor on the plant bus as one of its sinks: its state,
// readings, statistics, parameter set and events under PREFIX/NAME, unsent
// messages kept in the data folder's bus-spool/NAME until the broker takes
// them. What the bus tells the operator (the connection, a full spool)
// becomes an event of the sensor, told in the sensor's thread.
#pragma once

#include "bus/access.h"
#include "bus/payloads.h"
#include "monitor/settings.h"
#include "monitor/sink.h"

#include <memory>

namespace varnik::monitor {

// How a sensor's bus settings reach the broker; false, with *error, for a
// URL that is no broker's.
bool BusAccessOf(const BusSettings &settings, bus::BusAccess *access, std::string *error);

// The rows of the daily REC files of `name` in `dir` after the reading
// kept at `newestMs` (ms since 1970; 0: none was, and none is given), up to
// now, for the bus to have them after a crash. Files are read back at most
// a week; *hole is set when older ones may hold rows, or one could not be
// read.
std::vector<bus::BusReading> RecordedAfter(const std::string &dir, const std::string &name,
                                           uint64_t newestMs, bool *hole);

// The sink of `sensor`, whose bus settings name a broker.
std::unique_ptr<Sink> MakeBusSink(const SensorConfig &sensor, const std::string &dataDir,
                                  Tell tell);

} // namespace varnik::monitor

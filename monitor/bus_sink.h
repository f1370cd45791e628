// Publishing a sensor on the plant bus as one of its sinks: its state,
// readings, statistics, parameter set and events under PREFIX/NAME, unsent
// messages kept in the data folder's bus-spool/NAME until the broker takes
// them. What the bus tells the operator (the connection, a full spool)
// becomes an event of the sensor, told in the sensor's thread.
#pragma once

#include "monitor/settings.h"
#include "monitor/sink.h"

#include <memory>

namespace varnik::monitor {

// The sink of `sensor`, whose bus settings name a broker.
std::unique_ptr<Sink> MakeBusSink(const SensorConfig &sensor, const std::string &dataDir,
                                  Tell tell);

} // namespace varnik::monitor

// The event log of a sensor, "NAME-events.csv" beside its daily REC files:
// the header "time,event,detail", then one record an event, its time as a
// REC row writes it, its detail quoted as RFC 4180 quotes a field when it
// holds a comma, a quote or a line break (link/event_log_reader.h reads it).
#pragma once

#include "link/measurement_row.h"
#include "monitor/sink.h"

#include <memory>
#include <string>

namespace varnik::monitor {

inline constexpr char EventLogHeader[] = "time,event,detail\n";

// One record with its line feed:
// "2024-03-05T14:07:09.125,reconnected,after 5.2 s\n".
std::string EventRecord(link::LocalTime time, const std::string &event, const std::string &detail);

// A sink that appends every event to the log at `path`, each as it comes. A
// log that cannot be written is told once on standard error; its events wait
// (up to 1 MiB of them, the rest counted) until it can be written again.
std::unique_ptr<Sink> MakeEventLogSink(const std::string &path);

} // namespace varnik::monitor

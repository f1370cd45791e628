// Messages on standard error, one line each, as journald reads them: with a
// priority prefix ("<4>") when standard error is the journal's stream (the
// program runs under systemd), else after "varnik-monitor: ".
#pragma once

#include "monitor/sink.h"

#include <memory>
#include <string>

namespace varnik::monitor {

enum Priority { PriorityError = 3, PriorityWarning = 4, PriorityNotice = 5, PriorityInfo = 6 };

// Writes the text as one line (its line breaks as blanks) with a single
// write, so that the lines of several threads never mix.
void Log(Priority priority, const std::string &text);

// The priority of an event of the event log: trouble is a warning (a sensor
// lost or not answering, a broker that cannot be reached, a file that cannot
// be written), trouble that needs a person an error (the broker refused the
// user), what the monitor did about it a notice (rows written again after a
// full disk, with how many were dropped), the rest information.
Priority EventPriority(const std::string &event, const std::string &detail);

// A sink that tells every event of the sensor `name` on standard error:
// "line1: lost: no byte within 2.0 s".
std::unique_ptr<Sink> MakeJournalSink(const std::string &name);

} // namespace varnik::monitor

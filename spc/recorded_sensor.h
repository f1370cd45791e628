// Which sensor, with which parameter set, recorded a span of varnik-monitor's
// daily files "NAME-YYYY-MM-DD.csv". The event log beside them,
// "NAME-events.csv", tells the identification (started, returned,
// ident-changed) and each change of the parameter set read from the sensor
// (parameters: "2 words changed: 27 row 2 CTO: 150 → 180; ..."); the
// monitor keeps the set read last in "NAME-parameters.dat". The changes logged
// after the span are undone from that set, to give the set of the span.
#pragma once

#include "spc/fingerprint.h"

#include <optional>
#include <string>
#include <vector>

namespace varnik::spc {

struct RecordedSensor {
    std::string ident; // the identification the log last told up to the span's end; "" if none
    std::optional<Fingerprint> parameters; // none when not known, and then
    std::string why;                       // why not: "...; give the parameter file"
};

// Of the span from `from` to `to` (chart times) of these recordings.
RecordedSensor RecordedSensorOf(const std::vector<std::string> &recordings, int64_t from,
                                int64_t to);

} // namespace varnik::spc

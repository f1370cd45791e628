// What a viewer of the bus says of a sensor, in words shared by
// varnik-ctl watch and the trends window.
#pragma once

#include "bus/payloads.h"
#include "bus/watcher.h"

#include <string>

namespace varnik::bus {

// "sensor online since 2024-03-05 14:07:09: IDENT on /dev/ttyUSB0",
// "sensor lost since ...: no reply within 2.0 s (IDENT on PORT)",
// "monitor stopped at ...", "monitor dead: its connection to the broker
// ended (the last state was for IDENT on PORT)". Times are local.
std::string StateText(const BusState &state);

// "2024-03-05 14:07:09": the time in the local time zone, to the second.
std::string LocalTimeText(Clock::time_point when);

// "3 readings messages missed, 1 repeated, 2 refused"
std::string CountsText(const WatchCounts &counts);

// The text with every control character written as \n, \t, \r, \e or
// \xHH, and a backslash as \\: safe to print on a terminal.
std::string Printable(const std::string &text);

} // namespace varnik::bus

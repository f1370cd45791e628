// The command line of varnik-scope.
#pragma once

#include "bus/access.h"

#include <optional>
#include <string>
#include <vector>

namespace varnik::app {

struct StartOptions {
    std::vector<std::string> trendsFiles; // --trends FILE.csv ...: a recording to open
    std::optional<std::string> port;      // --port P: a port number 1 to 16 or a device path
    std::optional<std::string> board;     // --board mqtt[s]://HOST/varnik/v1/#
    bus::BusAccess busAccess;             // --mqtt-user ...: for --trends mqtt[s]:// and --board
};

// --help and --version, answered on standard output before any window; true
// when one was.
bool AnsweredAtOnce(int argc, char **argv);

// The options, once the layer has taken its own. --trends takes the
// arguments after it up to the next option. What is wrong (an unknown
// option, --trends without a file or with one that does not exist, --port
// without a port, --board without an MQTT URL) is told in one line on
// standard error and left aside.
StartOptions ReadStartOptions(int argc, char **argv);

} // namespace varnik::app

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

extern const char Usage[];

// The options, once the layer has taken its own. The files after --trends
// belong to it; one that does not exist is told on standard error and left
// aside. False, with *error, when the line does not follow the usage (an
// unknown option, an option without its value, a port that is none, a
// --board that is no MQTT URL).
bool ReadStartOptions(int argc, char **argv, StartOptions *options, std::string *error);

} // namespace varnik::app

// The command line of varnik-ctl.
#pragma once

#include "bus/access.h"

#include <string>
#include <vector>

namespace varnik::ctl {

// Exit codes.
inline constexpr int ExitDone = 0;
inline constexpr int ExitDiffers = 1; // verify, diff or the EEPROM check found differing words
inline constexpr int ExitNoReply = 2; // no reply in time, or one of the wrong length
inline constexpr int ExitNoPort = 3;  // the port cannot be opened
inline constexpr int ExitFile = 4;    // a file refused or not written
inline constexpr int ExitUsage = 64;  // the command line does not follow the usage

struct Options {
    // ident, get, send, verify, diff, measure, watch, baseline, help or version
    std::string command;
    std::string port = "1";         // the port served: a port number 1 to 16, or a device path
    std::vector<std::string> ports; // every --port given, in order
    bool all = false;               // --all: every sensor that answers
    bool eeprom = false;
    bool borrow = false;   // --borrow: a port varnik-monitor holds is borrowed from it
    std::string output;    // get: the file to write, empty for standard output; the folder
                           // of one file a sensor when several are served; baseline: its file
    std::string file;      // send, verify: the parameter file; diff: source A; watch: the URL
    std::string other;     // diff: source B; a source is "ram", "eeprom" or a file
    long long count = 0;   // measure, watch: rows to print, 0 until interrupted
    std::string topic;     // watch: the sensor's topic root when the URL names none
    bool stamp = false;    // watch: each message after its local time
    bus::BusAccess access; // watch: the --mqtt-* options (the URL is parsed later)
    bool accessGiven = false;
    // baseline: the recordings, the span, the subgroup size and the parameter file.
    std::vector<std::string> files;
    std::string from, to, subgroup = "1 min", parameters;
};

extern const char Usage[];
extern const char Help[];

// Whether the command serves several sensors: --port given more than once,
// or --all.
bool Several(const Options &options);

// False, with *error, when the command line does not follow the usage.
bool ParseOptions(int argc, char **argv, Options *options, std::string *error);

} // namespace varnik::ctl

// Time and places.
#pragma once

#include <ctime>
#include <string>

namespace varnik::rte {

// Seconds since an arbitrary start, monotonic.
double Timer();

// The local time now, by default the time of day as "hh:mm:ss"; any format
// of strftime.
std::string ClockTime(const char *format = "%H:%M:%S");
// The same for another moment than now.
std::string ClockTime(std::time_t when, const char *format = "%H:%M:%S");

// The directory that holds the program.
int GetProjectDir(std::string *dir);

// The operator's own data folder: $XDG_DATA_HOME/varnik-scope (default
// ~/.local/share/varnik-scope); not created here.
std::string DataDir();

// The first existing file of that bare name: beside the program (the build
// tree), then in the installed data directory found relative to the program
// (../share/varnik-scope), so that a tree installed or unpacked under any
// prefix finds its own files. Empty when there is none.
std::string FindDataFile(const std::string &name);

} // namespace varnik::rte

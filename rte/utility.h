// Time and places.
#pragma once

#include <string>

namespace varnik::rte {

// Seconds since an arbitrary start, monotonic.
double Timer();

// The directory that holds the program.
int GetProjectDir(std::string *dir);

// The first existing file of that bare name: beside the program, then in the
// installed data directory. Empty when there is none.
std::string FindDataFile(const std::string &name);

} // namespace varnik::rte

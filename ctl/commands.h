// The commands of varnik-ctl. Each opens the port the options name, does its
// exchange with the sensor and returns the exit code; messages go to standard
// error, data to standard output.
#pragma once

#include "ctl/options.h"

namespace varnik::ctl {

// The link's start values, as the window gives them at start-up.
void InitLink();

int Ident(const Options &o);
int Get(const Options &o);
int Send(const Options &o);
int Verify(const Options &o);
int Diff(const Options &o);
int Measure(const Options &o);

// Prints "varnik-ctl: <message>" to standard error and returns the code.
int Fail(int code, const std::string &message);

} // namespace varnik::ctl

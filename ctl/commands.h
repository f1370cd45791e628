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
// "TIMEOUT" with what the failed exchange got, and what to check, after what
// it cost: ExitNoReply.
int FailTimeout(const std::string &cost = "");
// Writes data to standard output; ExitFile when they cannot be written.
int Output(const std::string &text);

// measure on the port opened: the header, then `count` rows (0: until
// SIGINT) from the polling loop of the window. ExitDone, or why it ended early.
int MeasureRows(long long count);

} // namespace varnik::ctl

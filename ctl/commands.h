// The commands of varnik-ctl. Each opens the port the options name on its
// connection, does its exchange with the sensor and returns the exit code;
// messages go to standard error, data to standard output.
#pragma once

#include "ctl/options.h"
#include "lending/client.h"
#include "link/connection.h"

namespace varnik::ctl {

// A command on the connection of one port.
using Command = int (*)(link::Connection &c, const Options &o);

// Nothing was sent before this program: the connection's first transfer
// waits for no pacing.
void StartLink(link::Connection &c);

int Ident(link::Connection &c, const Options &o);
int Get(link::Connection &c, const Options &o);
int Send(link::Connection &c, const Options &o);
int Verify(link::Connection &c, const Options &o);
int Diff(link::Connection &c, const Options &o);
int Measure(link::Connection &c, const Options &o);
// The plant bus needs no port.
int Watch(const Options &o);
int MakeBaselineFile(const Options &o);

// What one command on one port came to, when several ports are served side
// by side (several.cpp): the sensor's identification, what came of it in a
// few words, and every line it would have printed.
struct PortReport {
    std::string ident;
    std::string result;
    std::string lines;
};

// From now on this thread's Output, Note and Fail go into the report
// instead of the terminal; null gives them back to the terminal.
void ReportInto(PortReport *report);

// Prints "varnik-ctl: <message>" to standard error and returns the code; a
// failure (code not ExitDone) is the report's result unless one was set.
int Fail(int code, const std::string &message);
// Prints a line to standard error, as it is; the report's result unless one
// was set.
void Note(const std::string &line);
// What the command came to, for the report: "SEND to RAM done".
void Result(const std::string &text);
// "TIMEOUT" with what the failed exchange got, and what to check, after what
// it cost: ExitNoReply.
int FailTimeout(const std::string &failure, const std::string &advice,
                const std::string &cost = "");
// The same for the connection's last failed exchange.
int FailTimeout(const link::Connection &c, const std::string &cost = "");
// Writes data to standard output; ExitFile when they cannot be written.
int Output(const std::string &text);

// The device a port option stands for: COM<n>'s, or the path itself.
std::string PortDevice(const std::string &port);

// A port varnik-monitor watches is borrowed into *loan with `borrow`, else
// refused: "held by varnik-monitor, sensor NAME", ExitNoPort. ExitDone when
// no monitor holds it or it was borrowed.
int TakePort(const std::string &port, bool borrow, lending::Loan *loan);

// Opens the port and reads the sensor's identification into *ident (one
// line); the exit code, the failure told.
int Identify(link::Connection &c, const std::string &port, std::string *ident);

// The command on each port of the options side by side, a thread and a
// connection a port: a line each on standard output, what each would print
// alone on standard error; the highest exit code.
int ServeSeveral(const Options &o, Command command);

// measure on the port opened: the header, then `count` rows (0: until
// SIGINT) from the polling loop of the window. ExitDone, or why it ended early.
int MeasureRows(link::Connection &c, long long count);

// SIGINT (Ctrl+C) held back from the calling thread by HoldBackInterrupt(),
// so that a loop ends between two of its steps, when Interrupted() says one
// is pending, rather than in the middle of one.
void HoldBackInterrupt();
bool Interrupted();

} // namespace varnik::ctl

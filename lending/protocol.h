// How the window borrows a sensor from varnik-monitor. Every monitor listens
// on a Unix-domain socket of its own, which only programs on this machine
// reach: a service's in its runtime folder under /run/varnik-monitor/, a
// user's under $XDG_RUNTIME_DIR/varnik-monitor/. The monitor checks who
// connects (SO_PEERCRED): its own user, root, or a member of a sensor's
// lend-group. A request is one line, and so is its answer:
//
//   which DEVICE   ->  sensor NAME   (it watches DEVICE as NAME)  |  none
//   borrow NAME    ->  lent          (the port is closed now)     |  refused WHY
//
// After "lent" the connection holds the sensor: when it closes, however the
// window ends, the monitor takes the sensor back.
// Plain standard C++ and POSIX, for the window and the monitor alike.
#pragma once

#include <string>
#include <vector>

namespace varnik::lending {

inline constexpr size_t MaxLine = 1024; // bytes of a request or an answer, its line feed included

// The sockets of the monitors running on this machine that this user may
// reach: "*.sock" in /run/varnik-monitor/ and its folders, and in
// $XDG_RUNTIME_DIR/varnik-monitor/.
std::vector<std::string> MonitorSockets();

// Where the services' sockets are looked for instead of /run/varnik-monitor,
// so that a test meets only the monitors it runs. Call it before any other
// thread asks.
void SetServiceRoot(const std::string &folder);

// Where a monitor listens: in $RUNTIME_DIRECTORY (a service's, made by
// systemd) "lend.sock", else "$XDG_RUNTIME_DIR/varnik-monitor/<pid>.sock";
// empty when there is neither.
std::string MonitorSocketPath();

// Whether two device paths lead to the same device: the same text, the same
// character device (by its device number, whatever names lead there), or
// the same file once every link is followed.
bool SameDevice(const std::string &a, const std::string &b);

// Writes the line and its line feed; false when the peer is gone.
bool SendLine(int fd, const std::string &line);

// Reads one line (without its line feed) within `seconds`; false when none
// came whole in time, the peer closed, or it is longer than MaxLine.
bool ReceiveLine(int fd, double seconds, std::string *line);

} // namespace varnik::lending

// Serial ports by number, and why a serial device cannot be opened.
//
// Port n is the device named by the environment variable VARNIK_COM<n>, else by
// the line COM<n>=<device> of $XDG_CONFIG_HOME/varnik-scope/ports.conf (default
// ~/.config/varnik-scope/ports.conf), else /dev/ttyS<n-1> (COM<n> on Windows).
// Instead of a device a port may stand for a serial line on the network,
// "rfc2217://HOST:PORT" or "tcp://HOST:PORT" (net_port.h). Either is opened
// through OpenPort (port.h).
#pragma once

#include "rte/port.h"

#include <span>
#include <string>
#include <sys/types.h>
#include <vector>

namespace varnik::rte {

// Port numbers run from 1 to this.
inline constexpr int MaxComPort = 16;
// The port number 1 to MaxComPort that text names, such as "3"; 0 when it
// names none, as a device path does.
int PortNumber(const std::string &text);
// Why text names no port, for a message after the option's name; empty for a
// port number, a device path or a well-formed network address.
std::string PortNameProblem(const std::string &text);

// The device that port n stands for, by the rule above.
std::string ComPortDevice(int port);
// Port n stands for `device` from now on, before the rule above: a device
// named on the command line.
void MapComPort(int port, const std::string &device);

// A label for each port number: "COM<n>  <device>  <adapter>", with the
// adapter's description where the system knows it, "(not found)" for a device
// that does not exist.
std::vector<std::string> ComPortLabels(std::span<const int> ports);

namespace detail {

// The ports file that maps port numbers to devices.
std::string PortsFilePath();

// A process that has a device open.
struct DeviceHolder {
    pid_t pid;
    std::string name;
};

// What the explanation of a failed opening is made of.
struct OpenFailure {
    int port = 0;           // 0 for a device the caller named
    std::string device;     // as mapped or named
    std::string linkTarget; // where the device leads when it is a link
    int error = 0;          // errno of the opening
    // Permission problems: the device's group and mode, and the operator's
    // membership in this session and after the next login.
    std::string group;
    unsigned mode = 0;
    bool inGroupNow = false;
    bool inGroupAfterLogin = false;
    std::vector<DeviceHolder> holders; // busy devices
    std::string portsFile;
};

// Gathers what the system tells about the device of a failed opening.
OpenFailure DiagnoseOpenFailure(int port, const std::string &device, int error);
std::string ExplainOpenFailure(const OpenFailure &failure);
// The processes that have the device (after following links) open.
std::vector<DeviceHolder> DeviceHolders(const std::string &device);
// The errno with which the device refuses to open now, ENOTTY when it is no
// terminal, 0 when it opens.
int ProbeOpen(const std::string &device);

} // namespace detail

} // namespace varnik::rte

// RS-232 ports by number.
//
// Port n is the device named by the environment variable VARNIK_COM<n>, else by
// the line COM<n>=<device> of $XDG_CONFIG_HOME/varnik-scope/ports.conf (default
// ~/.config/varnik-scope/ports.conf), else /dev/ttyS<n-1> (COM<n> on Windows).
// Instead of a device a port may stand for a serial line on the network,
// "rfc2217://HOST:PORT" or "tcp://HOST:PORT" (rte/net_port.h).
// A port is opened exclusively: a second opening of the same device fails.
// Every thread has a table of ports of its own: a port opened in one thread
// is unknown to another, which may open its own port under the same number.
#pragma once

#include "rte/port.h"

#include <memory>
#include <span>
#include <string>
#include <sys/types.h>
#include <vector>

class QSerialPort;

namespace varnik::rte {

// Negative results.
inline constexpr int ErrUnknownSystem = -1;
inline constexpr int ErrInvalidPort = -2; // port number below 1
inline constexpr int ErrPortNotOpen = -3;
inline constexpr int ErrNoSerialPort = -6; // no such device
inline constexpr int ErrCannotOpen = -7;   // the device exists but cannot be opened

// The size of each port's input and output queue, and of any one read.
inline constexpr int MaxQueueBytes = 1024;

int OpenComConfig(int port, const char *deviceName, long baudRate, int parity, int dataBits,
                  int stopBits, int inputQueueSize, int outputQueueSize);
int SetComTime(int port, double seconds);
int SetCTSMode(int port, int mode);
int FlushInQ(int port);
int FlushOutQ(int port);
// Writes count bytes, waiting at most the port's time-out; returns the bytes
// written. What could not be written in time is dropped.
int ComWrt(int port, const char *buffer, int count);
// Bytes waiting in the input queue (at most the queue's size).
int GetInQLen(int port);
// Reads at most count bytes of those waiting (never more than MaxQueueBytes).
int ComRd(int port, char *buffer, int count);
int CloseCom(int port); // harmless on a port that never opened
// Whether the port is open on a device that has since hung up or gone, as an
// adapter pulled out does (also when it is back, as a new device under the
// same name): such a port moves no byte until it is opened again.
bool ComPortGone(int port);

// Blocks until the input queue holds more than `known` bytes or `seconds` have
// passed, without processing events; returns GetInQLen then. A port that is not
// open or has hung up sleeps the whole time.
int WaitComInput(int port, int known, double seconds);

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

// Why the last OpenComConfig of this thread failed, in plain words, with what
// to do about it; empty after a successful opening.
std::string ComOpenFailureText();

namespace detail {
struct ComPort {
    std::unique_ptr<QSerialPort> device;
    std::unique_ptr<Port> remote;   // a serial line on the network instead of a device
    double timeout = 5.0;           // seconds a write may take
    int inputQueue = MaxQueueBytes; // bytes the input queue holds at most
};
// The open port with that number, null when there is none.
ComPort *FindPort(int port);
// Moves the bytes the device holds into the input queue, up to its size.
void PullInput(ComPort &port);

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
// Explains a failed opening for ComOpenFailureText; error 0 (success) clears it.
void NoteOpenFailure(int port, const std::string &device, int error);
// The explanation of a failed opening, told by someone else.
void NoteOpenFailureText(std::string text);
// Opens the serial line on the network that `name` names, with the line's
// settings of OpenComConfig; null, explained for ComOpenFailureText (port:
// the number it stands for, 0 for a name the caller gave), when it failed.
std::unique_ptr<Port> OpenRemote(int port, const std::string &name, long baudRate, int parity,
                                 int dataBits, int stopBits, int inputQueue);
// The processes that have the device (after following links) open.
std::vector<DeviceHolder> DeviceHolders(const std::string &device);
// The errno with which the device refuses to open now, ENOTTY when it is no
// terminal, 0 when it opens.
int ProbeOpen(const std::string &device);
} // namespace detail

} // namespace varnik::rte

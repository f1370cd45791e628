// Network addresses of serial lines, and connecting to them within a time
// limit.
//
// A port on the network is named "rfc2217://HOST:PORT" (a device server or
// ser2net that sets the remote line by RFC 2217) or "tcp://HOST:PORT" (a raw
// socket whose server has set the line already). HOST is a name, an IPv4
// address or an IPv6 address in brackets ("[fd00::7]").
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace varnik::rte {

struct NetAddress {
    bool rfc2217 = false; // else a raw TCP socket
    std::string host;     // without brackets
    uint16_t port = 0;
};

// Whether text names a port on the network by its scheme, well formed or not.
bool IsNetworkPortName(const std::string &text);

// The address text names; false, with *why, when it is none.
bool ParseNetAddress(const std::string &text, NetAddress *address, std::string *why);

// Why a connection could not be made: what failed (one line, no full stop)
// and what to check.
struct NetFailure {
    std::string what;
    std::string advice;
    // "what.\nadvice"
    std::string Text() const;
};

// What is left until `deadline` in whole milliseconds, rounded up, for
// poll(); 0 once it has passed.
int MillisecondsLeft(std::chrono::steady_clock::time_point deadline);

// Connects a TCP socket to the address before `deadline`, with Nagle off and
// the keepalive of a long-lived connection on. Returns the non-blocking,
// close-on-exec socket; -1, with *failure, when the name is unknown or was
// not resolved in time, the host refused, could not be reached or did not
// answer in time.
int ConnectBefore(const NetAddress &address, std::chrono::steady_clock::time_point deadline,
                  NetFailure *failure);

} // namespace varnik::rte

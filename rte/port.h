// An open port to a sensor, whatever carries its bytes: a serial device on
// this machine, or a serial line behind a device server on the network. The
// link talks to every kind of port through this one interface, so that its
// exchanges, waits and reconnects are the same for each.
#pragma once

#include <string>

namespace varnik::rte {

class Port {
  public:
    virtual ~Port() = default;

    // The port as it was named: a device path, or a network address such as
    // "rfc2217://host:2217".
    virtual const std::string &Name() const = 0;

    // Writes count bytes as one piece, waiting at most `seconds`; returns the
    // bytes written. What could not be written in time is dropped, so that it
    // cannot run into the head of the next frame.
    virtual int Write(const char *bytes, int count, double seconds) = 0;
    // Bytes waiting to be read, at most the input queue's size.
    virtual int InputLength() = 0;
    // Reads at most count of the bytes waiting.
    virtual int Read(char *buffer, int count) = 0;
    // Blocks until more than `known` bytes wait or `seconds` have passed,
    // without processing events; returns InputLength then. A port that has
    // hung up sleeps the whole time.
    virtual int WaitInput(int known, double seconds) = 0;
    // Forgets what came and what was not yet sent.
    virtual void FlushInput() = 0;
    virtual void FlushOutput() = 0;
    // Whether the port hung up or its connection dropped, as an adapter
    // pulled out does: it moves no byte until it is opened again.
    virtual bool Gone() = 0;
};

} // namespace varnik::rte

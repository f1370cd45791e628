// An open port to a sensor, whatever carries its bytes: a serial device on
// this machine, or a serial line behind a device server on the network. The
// link talks to every kind of port through this one interface, so that its
// exchanges, waits and reconnects are the same for each.
#pragma once

#include <memory>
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

// Why a port did not open: the code, and in plain words why, with what to do.
inline constexpr int ErrUnknownSystem = -1;
inline constexpr int ErrInvalidPort = -2;
inline constexpr int ErrPortNotOpen = -3;
inline constexpr int ErrNoSerialPort = -6; // no such device
inline constexpr int ErrCannotOpen = -7;   // it exists but cannot be opened

struct PortFault {
    int code = 0;    // one of the codes above
    std::string why; // several lines at most
};

// The size of a port's input queue, and of any one read.
inline constexpr int MaxQueueBytes = 1024;

// The line a port is opened with: the rate, parity 0 to 4 (none, odd, even,
// mark, space), the data and stop bits, and the input queue's size.
struct LineSettings {
    long baudRate = 19200;
    int parity = 0;
    int dataBits = 8;
    int stopBits = 1;
    int inputQueue = MaxQueueBytes;
};

// Opens the port that `name` names, exclusively, with the line settings;
// null, with *fault filled in, when it cannot be opened. `number` is the port
// number the name stands for, which the explanation names; 0 when the name
// was given as it is.
std::unique_ptr<Port> OpenPort(const std::string &name, const LineSettings &line, int number,
                               PortFault *fault);

// A port that is not open: it writes and reads nothing, never counts as
// gone, and its input wait sleeps the whole time, as a port that failed to
// open behaves in every exchange. Its name is empty.
std::unique_ptr<Port> NoPort();

} // namespace varnik::rte

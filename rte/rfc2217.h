// The telnet side of a serial line behind a device server (RFC 854 and RFC
// 2217): the option offers a client opens with, the COM-PORT-OPTION commands
// that set the remote line, the doubling of IAC (0xFF) in data, and a decoder
// that takes apart what the server sends. Only bytes in and bytes out: no
// socket, so every case can be tried with byte strings.
//
// The client offers and asks for BINARY both ways (no CR/NUL rewriting of
// data) and SUPPRESS-GO-AHEAD, offers COM-PORT-OPTION, and refuses every other
// option. Data is passed through as binary whatever the server answers to
// BINARY: the sensor's frames are binary, and servers for serial lines do not
// rewrite them.
#pragma once

#include <bitset>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace varnik::rte::rfc2217 {

// Telnet commands.
inline constexpr uint8_t Se = 240, Nop = 241, Sb = 250, Will = 251, Wont = 252, Do = 253,
                         Dont = 254, Iac = 255;
// Telnet options.
inline constexpr uint8_t Binary = 0, SuppressGoAhead = 3, ComPortOption = 44;

// COM-PORT-OPTION commands from the client; the server answers each with the
// command plus ServerOffset.
inline constexpr uint8_t SetBaudrate = 1, SetDatasize = 2, SetParity = 3, SetStopsize = 4,
                         SetControl = 5, NotifyLinestate = 6, NotifyModemstate = 7,
                         FlowcontrolSuspend = 8, FlowcontrolResume = 9, PurgeData = 12;
inline constexpr uint8_t ServerOffset = 100;

// Values of the settings.
inline constexpr uint8_t ParityNone = 1, ParityOdd = 2, ParityEven = 3, ParityMark = 4,
                         ParitySpace = 5;
inline constexpr uint8_t StopOne = 1, StopTwo = 2;
inline constexpr uint8_t ControlNone = 1;   // no flow control
inline constexpr uint8_t PurgeReceive = 1;  // the server's buffer of bytes from the line
inline constexpr uint8_t PurgeTransmit = 2; // its buffer of bytes for the line

// What the remote line is set to.
struct LineSettings {
    uint32_t baud = 19200;
    uint8_t dataBits = 8;
    uint8_t parity = ParityNone;
    uint8_t stopBits = StopOne;
    uint8_t control = ControlNone;
    bool operator==(const LineSettings &) const = default;
};

// Data for the server: every IAC doubled.
std::string Escape(std::string_view data);
// The option offers and requests a client opens the connection with.
std::string Offers();
// The five commands that set the remote line to `line`.
std::string SetLine(const LineSettings &line);
// Asks the server to drop what its buffers hold (PurgeReceive, PurgeTransmit
// or both added).
std::string Purge(uint8_t buffers);

// Takes apart the server's bytes, in pieces as they come: data for the
// caller, option negotiation answered, COM-PORT-OPTION answers and
// notifications noted.
class Decoder {
  public:
    // A decoder for a connection that opened with Offers().
    Decoder();

    // Appends the data bytes in `bytes` to *data and returns what must be sent
    // back to the server (answers to its option requests).
    std::string Take(std::string_view bytes, std::string *data);

    // The server agreed to COM-PORT-OPTION (DO), or refused it (DONT).
    bool ComPortAgreed() const { return comPort_ == Agreed; }
    bool ComPortRefused() const { return comPort_ == Refused; }
    // The line as the server answered the settings so far; a setting it has
    // not answered yet is missing.
    std::optional<uint32_t> baud;
    std::optional<uint8_t> dataBits, parity, stopBits, control;
    // Whether every setting was answered, and then the line they make.
    bool LineAnswered() const;
    LineSettings AnsweredLine() const;
    // The server asked the client to hold its data (FLOWCONTROL-SUSPEND),
    // until it says FLOWCONTROL-RESUME.
    bool suspended = false;
    // The last line and modem state the server notified.
    uint8_t lineState = 0, modemState = 0;

  private:
    enum State { Data, Command, Option, Sub, SubIac };
    enum ComPort { Asked, Agreed, Refused };

    void Negotiate(uint8_t command, uint8_t option, std::string *reply);
    void Subnegotiation();

    State state_ = Data;
    uint8_t command_ = 0;
    std::string sub_; // the subnegotiation's bytes, IAC undoubled
    ComPort comPort_ = Asked;
    // By option number: what the server does (it said WILL) and what the
    // client does (the server said DO), and what the client's opening offers
    // still wait for an answer.
    std::bitset<256> remoteOn_, localOn_, remoteAsked_, localAsked_;
};

} // namespace varnik::rte::rfc2217

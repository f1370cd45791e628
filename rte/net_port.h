// A sensor's serial line behind a device server or ser2net, reached over
// TCP: "rfc2217://HOST:PORT" sets the remote line itself by RFC 2217 and
// doubles IAC in data both ways; "tcp://HOST:PORT" is a raw socket whose
// server has set the line already.
//
// One frame, one write: a frame leaves in one send with Nagle off, so it
// reaches the remote line as one piece. A connection the server closes, or
// that breaks (no acknowledgment within a few seconds, keepalive probes
// unanswered), is Gone(), as an adapter pulled out.
//
// Timing over the network. The link's waits are meant for the remote line;
// the network adds its own delay, which this port takes out again:
// - Reply wait: every WaitInput lasts longer by the connection's round trip
//   as the kernel measures it (TCP_INFO: smoothed round trip plus four times
//   its variation, TCP's own bound before it sends again), and by the time a
//   frame waits to be acknowledged beyond that (a segment lost and sent
//   again): the sensor cannot answer a frame it does not have yet. Together
//   at most MaxNetAllowance, so that a host that vanished is still noticed
//   within a reply wait and a second.
// - Pacing: frames keep their order on TCP and the server writes each to the
//   line as it comes, so the gap between two frames on the remote line is the
//   gap here, give or take the difference of their delays, a fraction of a
//   millisecond on a plant's network. A frame that was held up (its
//   acknowledgment still missing when the next one is written) could bunch up
//   with the next on the remote line: then the next one waits for that
//   acknowledgment (at most MaxNetAllowance) and then keeps the gap the
//   caller kept between the two. On a sound network, where a frame is
//   acknowledged before the next one is due, nothing waits.
// - Replies: what comes is acknowledged at once (TCP_QUICKACK), so that a
//   server that sends a reply in pieces and waits for the acknowledgment of
//   the first (Nagle's rule on its side) does not wait for a delayed one.
#pragma once

#include "rte/net_address.h"
#include "rte/port.h"
#include "rte/rfc2217.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace varnik::rte {

// Seconds the whole opening may take (name lookup, connection, the line's
// settings), so that a failure is told within a reply wait.
inline constexpr double NetOpenSeconds = 1.5;
// The most the network may add to one wait, in seconds.
inline constexpr double MaxNetAllowance = 1.0;

class NetPort final : public Port {
  public:
    // Connects to the port `name` names and, for rfc2217://, sets its line to
    // `line` and checks the server's answers; the input queue holds at most
    // `inputQueue` bytes. Null, with *why (what failed, then what to check),
    // when the name is no address or the connection or the line's settings
    // failed within NetOpenSeconds.
    static std::unique_ptr<NetPort> Open(const std::string &name, const rfc2217::LineSettings &line,
                                         int inputQueue, std::string *why);
    ~NetPort() override;
    NetPort(const NetPort &) = delete;
    NetPort &operator=(const NetPort &) = delete;

    const std::string &Name() const override { return name_; }
    int Write(const char *bytes, int count, double seconds) override;
    int InputLength() override;
    int Read(char *buffer, int count) override;
    int WaitInput(int known, double seconds) override;
    void FlushInput() override;
    // Nothing is held back here: what was written is on its way.
    void FlushOutput() override {}
    bool Gone() override;

    // What the network adds to a wait now: the round trip and its variation,
    // in seconds, at most MaxNetAllowance.
    double RoundTripAllowance() const;

  private:
    using Clock = std::chrono::steady_clock;

    NetPort(std::string name, int socket, bool rfc2217, int inputQueue);
    // Sets the remote line and waits for the server's answers; empty when
    // the line is set as asked, else why not.
    std::string Negotiate(const NetAddress &address, const rfc2217::LineSettings &line,
                          Clock::time_point deadline);
    // Moves what the socket holds into the input queue, up to its size;
    // `discard`: reads all there is and keeps no data.
    void Pull(bool discard = false);
    // Sends all of `bytes` before the deadline; the bytes sent.
    size_t Send(const std::string &bytes, Clock::time_point deadline);
    void AcknowledgeAtOnce() const;
    // Bytes written and not yet acknowledged by the server.
    int Unacknowledged() const;
    // Holds a frame whose predecessor the server has not acknowledged yet,
    // as the header's comment tells.
    void KeepGap(Clock::time_point deadline);
    // Waits until `done` holds or the deadline passed, taking what comes in.
    bool WaitFor(const std::function<bool()> &done, Clock::time_point deadline);
    // Why the server closed the connection while it opened, with what it said.
    std::string Closed() const;

    std::string name_;
    int socket_;
    bool telnet_;
    int inputQueue_;
    rfc2217::Decoder decoder_;
    std::string input_;   // data received, not yet read
    std::string pending_; // commands that go out with the next frame
    bool gone_ = false;
    Clock::time_point lastWrite_{};
};

} // namespace varnik::rte

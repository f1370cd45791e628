/*
 * Carries a sensor line's bytes over one TCP socket, raw or wrapped in RFC 2217 telnet. Opening
 * connects and, for RFC 2217, negotiates the remote line under one shared deadline. Incoming bytes
 * pass through Pull, which feeds the decoder or the input queue that the reading methods serve, so
 * waits run it repeatedly to make progress. Outgoing frames pass through Write, which first lets
 * an unacknowledged predecessor arrive and puts queued commands in front of the data. A lost
 * connection sets gone_, which is not cleared again: a new port has to be opened.
 */
#include "rte/net_port.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace varnik::rte {

namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

// How often a wait for an acknowledgment looks again, in milliseconds.
constexpr int AckSlice = 1;

// Negative seconds count as zero, so a deadline built from them is now and not in the past.
Clock::duration Duration(double seconds) {
    return std::chrono::duration_cast<Clock::duration>(Seconds(std::max(seconds, 0.0)));
}

// "19200 8N1", and the flow control when there is one.
std::string Describe(const rfc2217::LineSettings &line) {
    // Indexed by the RFC 2217 parity code, 1 being N; the array's closing zero is excluded from
    // the range, so codes from 6 up show as "?".
    constexpr char parities[] = "?NOEMS";
    const char parity = line.parity < std::size(parities) - 1 ? parities[line.parity] : '?';
    std::string text = std::to_string(line.baud) + " " + std::to_string(line.dataBits) + parity +
                       (line.stopBits == rfc2217::StopTwo ? "2" : "1");
    if (line.control != rfc2217::ControlNone) text += " with flow control";
    return text;
}

// What a server wrote as text, on one line, for a message.
std::string Printable(const std::string &bytes) {
    std::string text;
    for (const char c : bytes.substr(0, 80))
        text += std::isprint(static_cast<unsigned char>(c)) ? c : ' ';
    // For text that is empty or all blanks the search returns npos; the min turns that into the
    // full length, and the next line's npos + 1 wraps to 0, so both erases stay in range.
    text.erase(0, std::min(text.find_first_not_of(' '), text.size()));
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

} // namespace

NetPort::NetPort(std::string name, int socket, bool rfc2217, int inputQueue)
    : name_(std::move(name)), socket_(socket), telnet_(rfc2217), inputQueue_(inputQueue) {}

NetPort::~NetPort() {
    ::close(socket_);
}

std::unique_ptr<NetPort> NetPort::Open(const std::string &name, const rfc2217::LineSettings &line,
                                       int inputQueue, std::string *why) {
    NetAddress address;
    if (!ParseNetAddress(name, &address, why)) {
        *why = name + ": " +
               NetFailure{"no network address",
                          "Write rfc2217://HOST:PORT or tcp://HOST:PORT, PORT a number 1 to 65535."}
                   .Text();
        return nullptr;
    }
    // One deadline covers connecting and negotiating: a connection that takes 1.0 of the 1.5
    // seconds leaves 0.5 for the line's settings.
    const auto deadline = Clock::now() + Duration(NetOpenSeconds);
    NetFailure failure;
    const int socket = ConnectBefore(address, deadline, &failure);
    if (socket < 0) {
        *why = name + ": " + failure.Text();
        return nullptr;
    }
    // From here the port owns the socket, so the early return below closes it through the
    // destructor.
    std::unique_ptr<NetPort> port(new NetPort(name, socket, address.rfc2217, inputQueue));
    if (address.rfc2217) {
        if (std::string refused = port->Negotiate(address, line, deadline); !refused.empty()) {
            *why = name + ": " + refused;
            return nullptr;
        }
    }
    why->clear();
    return port;
}

std::string NetPort::Negotiate(const NetAddress &address, const rfc2217::LineSettings &line,
                               Clock::time_point deadline) {
    const std::string raw = "tcp://" + name_.substr(name_.find("://") + 3);
    const std::string offers = rfc2217::Offers();
    // A refusal ends this wait as well as an agreement does, so that a refusing server is reported
    // without waiting out the deadline; the two are told apart below.
    const bool answered =
        Send(offers, deadline) == offers.size() &&
        WaitFor([&] { return decoder_.ComPortAgreed() || decoder_.ComPortRefused(); }, deadline);
    // Tested before the other outcomes, because a closed connection also leaves the wait
    // unanswered and would otherwise be reported as a timeout.
    if (gone_) return Closed();
    if (decoder_.ComPortRefused())
        return NetFailure{"the server refused to set the serial line (RFC 2217)",
                          "If its line is set to 19200 8N1 already, name it " + raw + "."}
            .Text();
    if (!answered)
        return NetFailure{"the server did not take up RFC 2217 in time",
                          "If it is a plain TCP server, set its line to 19200 8N1 and name it " +
                              raw + "."}
            .Text();
    const std::string settings = rfc2217::SetLine(line);
    const bool set = Send(settings, deadline) == settings.size() &&
                     WaitFor([&] { return decoder_.LineAnswered(); }, deadline);
    if (gone_) return Closed();
    if (!set)
        return NetFailure{"the server did not answer the serial line's settings",
                          "Check that " + address.host + " port " + std::to_string(address.port) +
                              " is a serial device server that speaks RFC 2217."}
            .Text();
    // An answer alone is not enough: the server reports the settings it really uses, which may
    // differ from those asked for.
    if (decoder_.AnsweredLine() != line)
        return NetFailure{"the server set its serial line to " + Describe(decoder_.AnsweredLine()) +
                              ", not " + Describe(line),
                          "Check the server's configuration of that port."}
            .Text();
    return {};
}

std::string NetPort::Closed() const {
    // While the port opens, nobody has read the input queue, so it still holds what the server
    // sent before closing.
    const std::string said = Printable(input_);
    return NetFailure{"the server closed the connection" +
                          (said.empty() ? std::string() : ", saying \"" + said + "\""),
                      "Check that this is the port of the sensor's line on that server, that no "
                      "other program uses it (a server serves one at a time), and that the server "
                      "can open its serial line."}
        .Text();
}

void NetPort::Pull(bool discard) {
    char buffer[4096];
    std::string dropped;
    while (!gone_) {
        // Bounding the read by the free space keeps input_ within inputQueue_, without which this
        // subtraction would wrap. What does not fit stays in the kernel's buffer for a later call.
        const size_t room =
            discard ? sizeof buffer
                    : std::min(sizeof buffer, static_cast<size_t>(inputQueue_) - input_.size());
        if (room == 0) return;
        const ssize_t n = ::recv(socket_, buffer, room, MSG_DONTWAIT);
        if (n > 0) {
            AcknowledgeAtOnce();
            std::string &data = discard ? dropped : input_;
            const std::string_view got(buffer, static_cast<size_t>(n));
            if (!telnet_) data.append(got);
            // The server's option requests are answered at once; the data
            // bytes decoded are never more than the bytes received.
            else if (const std::string answer = decoder_.Take(got, &data); !answer.empty())
                ::send(socket_, answer.data(), answer.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
            // Emptied after each read so that discarding a long backlog holds no more than one
            // buffer of it.
            dropped.clear();
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // Zero means the server closed its side; EAGAIN just means nothing is waiting. Data
        // already in input_ stays readable.
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) gone_ = true;
        return;
    }
}

// Repeats partial sends and waits for buffer space until the deadline. A result shorter than bytes
// means that time ran out or the connection failed, and callers must compare the sizes.
size_t NetPort::Send(const std::string &bytes, Clock::time_point deadline) {
    size_t sent = 0;
    while (sent < bytes.size() && !gone_) {
        const ssize_t n =
            ::send(socket_, bytes.data() + sent, bytes.size() - sent, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            gone_ = true;
            break;
        }
        pollfd p{socket_, POLLOUT, 0};
        if (::poll(&p, 1, MillisecondsLeft(deadline)) <= 0) break;
    }
    return sent;
}

// The system leaves quick acknowledgment again after a while, hence it is
// asked for after every read.
void NetPort::AcknowledgeAtOnce() const {
    const int on = 1;
    ::setsockopt(socket_, IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
}

// Counts bytes still unsent in the kernel too. A failed query yields 0, so that no wait hangs on
// it.
int NetPort::Unacknowledged() const {
    int bytes = 0;
    return ::ioctl(socket_, SIOCOUTQ, &bytes) == 0 ? bytes : 0;
}

// The kernel's figures are in microseconds: a round trip of 20000 with a variation of 5000 gives
// 40000, or 0.04 seconds.
double NetPort::RoundTripAllowance() const {
    tcp_info info{};
    socklen_t size = sizeof info;
    if (::getsockopt(socket_, IPPROTO_TCP, TCP_INFO, &info, &size) != 0) return 0;
    const double micros = info.tcpi_rtt + 4.0 * info.tcpi_rttvar;
    return std::min(micros / 1e6, MaxNetAllowance);
}

// Pulls before testing, so an answer that arrives together with the close still counts. The poll
// is cut into slices because an acknowledgment does not make the socket readable and would not
// wake it.
bool NetPort::WaitFor(const std::function<bool()> &done, Clock::time_point deadline) {
    for (;;) {
        Pull();
        if (done()) return true;
        const int left = MillisecondsLeft(deadline);
        if (gone_ || left == 0) return false;
        pollfd p{socket_, POLLIN | POLLRDHUP, 0};
        ::poll(&p, 1, std::min(left, AckSlice));
    }
}

void NetPort::KeepGap(Clock::time_point deadline) {
    if (lastWrite_ == Clock::time_point{} || Unacknowledged() == 0) return;
    // Measured before the wait, so it is the caller's own gap. Previous frame at 0 ms, this one
    // due at 20, acknowledgment at 50: it leaves at 70 ms, deadline permitting.
    const auto gap = Clock::now() - lastWrite_;
    // Waits no longer than the network may add to a wait: a frame still not
    // acknowledged then is stuck on a broken connection, and waiting helps
    // nothing.
    const auto latest = std::min(deadline, Clock::now() + Duration(MaxNetAllowance));
    if (WaitFor([this] { return Unacknowledged() == 0; }, latest))
        std::this_thread::sleep_until(std::min(Clock::now() + gap, deadline));
}

int NetPort::Write(const char *bytes, int count, double seconds) {
    if (count <= 0 || gone_) return 0;
    const auto deadline = Clock::now() + Duration(seconds);
    KeepGap(deadline);
    // The waiting itself pulls input, which is how the decoder gets to see the command that lifts
    // the suspension.
    if (telnet_ && decoder_.suspended) WaitFor([this] { return !decoder_.suspended; }, deadline);
    const std::string_view data(bytes, static_cast<size_t>(count));
    // Queued commands go ahead of the data in the same send. They are already in wire form, so
    // just the data has its IAC bytes doubled.
    const std::string out = pending_ + (telnet_ ? rfc2217::Escape(data) : std::string(data));
    lastWrite_ = Clock::now();
    const size_t sent = Send(out, deadline);
    if (sent == out.size()) {
        pending_.clear();
        return count;
    }
    // A frame cut short leaves the stream without a frame boundary (and
    // perhaps half a doubled IAC): the connection is given up, and the next
    // one starts clean.
    ::shutdown(socket_, SHUT_RDWR);
    gone_ = true;
    size_t done = 0;
    // Counts the data bytes that left whole, past the queued commands. With none queued, data 41
    // FF 42 goes out as 41 FF FF 42; if 2 bytes were sent, the doubled FF would end at 3, so the
    // result is 1.
    for (size_t at = pending_.size(); done < data.size(); ++done) {
        at += telnet_ && static_cast<uint8_t>(data[done]) == rfc2217::Iac ? 2 : 1;
        if (at > sent) break;
    }
    return static_cast<int>(done);
}

int NetPort::InputLength() {
    Pull();
    return static_cast<int>(input_.size());
}

// Takes what is there without waiting, possibly 0 bytes; a negative count is treated as 0.
int NetPort::Read(char *buffer, int count) {
    Pull();
    const size_t n = std::min(static_cast<size_t>(std::max(count, 0)), input_.size());
    std::memcpy(buffer, input_.data(), n);
    input_.erase(0, n);
    return static_cast<int>(n);
}

int NetPort::WaitInput(int known, double seconds) {
    const auto start = Clock::now();
    // Waiting 0.5 seconds with an allowance of 0.04 ends at 0.54; time spent unacknowledged moves
    // that later, up to latest at 1.5.
    auto deadline = start + Duration(seconds + RoundTripAllowance());
    const auto latest = start + Duration(seconds + MaxNetAllowance);
    for (;;) {
        const int n = InputLength();
        if (n > known || n >= inputQueue_) return n;
        if (gone_) {
            // Sleeping out the wait keeps a caller that polls in a loop from spinning on a dead
            // connection.
            std::this_thread::sleep_until(deadline); // nothing more will come
            return n;
        }
        const int left = MillisecondsLeft(deadline);
        if (left == 0) return n;
        // While the frame is not acknowledged the sensor cannot have it yet:
        // that time does not count.
        const bool unacknowledged = Unacknowledged() > 0;
        // The time really spent in poll is what gets added to the deadline, since poll may return
        // early.
        const auto before = Clock::now();
        pollfd p{socket_, POLLIN | POLLRDHUP, 0};
        ::poll(&p, 1, unacknowledged ? std::min(left, AckSlice) : left);
        if (unacknowledged) deadline = std::min(deadline + (Clock::now() - before), latest);
    }
}

// Empties the socket before the queue, while telnet commands among the dropped bytes are still
// decoded and answered. The purge command is queued once, however often this is called before the
// next frame.
void NetPort::FlushInput() {
    Pull(true);
    input_.clear();
    // Bytes from the line the server still holds are dropped too, before the
    // next frame reaches the line.
    if (telnet_ && pending_.empty()) pending_ = rfc2217::Purge(rfc2217::PurgeReceive);
}

// Asks the socket without reading, so a close is noticed even when a full input queue keeps Pull
// from calling recv.
bool NetPort::Gone() {
    pollfd p{socket_, POLLRDHUP, 0};
    if (!gone_ && ::poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0)
        gone_ = true;
    return gone_;
}

} // namespace varnik::rte

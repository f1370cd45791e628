/*
 * Answers requests on the master side of a pseudo-terminal. One thread polls it, gathers bytes in
 * pending_, cuts them into frames, has the sensor answer each and sends the reply, spoiled when
 * the fault plan says so. Other threads reach it through state under mutex_, while changed_
 * announces new requests, a stop and a finished plug change. The thread's timed sleeps wait on
 * changed_, so a stop cuts them short. SleepUntil, OpenTerminal and CloseTerminal lock mutex_
 * themselves and must be called without it.
 */
#include "sim/pty_server.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

namespace varnik::sim {

namespace {

// One byte on the line at 19200 baud: start bit, 8 data bits, stop bit.
constexpr std::chrono::nanoseconds ByteTime(10'000'000'000LL / 19200);
// In milliseconds: the wait before the extra byte of LateByte, the age at which a partial frame is
// dropped, and the pause between plug checks while no terminal is open.
constexpr std::chrono::milliseconds LateByteGap(300), StaleFrame(1000), Unplugged(10);
constexpr uint8_t FillerByte = 0xEE;

double Seconds(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(t.time_since_epoch()).count();
}

void WriteAll(int fd, const uint8_t *data, size_t n) {
    while (n > 0) {
        // The master is non-blocking, so a full buffer gives EAGAIN; the loop then waits up to 100
        // ms for room and tries again. After an interruption it tries again at once; another error
        // drops the rest without telling the caller.
        const ssize_t done = ::write(fd, data, n);
        if (done > 0) {
            data += done;
            n -= static_cast<size_t>(done);
        } else if (done < 0 && errno == EAGAIN) {
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, 100);
        } else if (!(done < 0 && errno == EINTR)) {
            return;
        }
    }
}

// Points `link` at `target`, replacing what it pointed at in one step.
void Relink(const std::string &link, const std::string &target) {
    const std::string temp = link + ".new";
    ::unlink(temp.c_str());
    // symlink fails on an existing name, which is why a leftover temporary is removed first.
    // rename then swaps the link, so a program opening it finds the old target or the new one, but
    // no gap.
    if (::symlink(target.c_str(), temp.c_str()) == 0) std::rename(temp.c_str(), link.c_str());
}

} // namespace

bool ParseFault(const std::string &name, Fault *fault) {
    static const std::pair<const char *, Fault> names[] = {
        {"none", Fault::None},       {"no-reply", Fault::NoReply},   {"short", Fault::ShortReply},
        {"extra", Fault::ExtraByte}, {"late-byte", Fault::LateByte}, {"delay", Fault::Delayed},
        {"garbage", Fault::Garbage}, {"hangup", Fault::HangUp},
    };
    for (const auto &[text, value] : names) {
        if (name == text) {
            *fault = value;
            return true;
        }
    }
    return false;
}

// options_ is declared before rng_, so it is filled by the time the seed is read from it. The
// first terminal opens on the caller's thread, so DevicePath is valid once the constructor
// returns.
PtyServer::PtyServer(Sensor sensor, Options options)
    : options_(std::move(options)), sensor_(std::move(sensor)), rng_(options_.seed) {
    if (!OpenTerminal()) throw std::runtime_error("cannot open a pseudo-terminal");
    thread_ = std::thread([this] { Serve(); });
}

PtyServer::~PtyServer() {
    {
        // Set under the mutex, so that a thread about to wait on changed_ cannot miss the
        // notification.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    // The serving thread uses master_ without the lock, so it must have ended before the terminal
    // is closed.
    thread_.join();
    CloseTerminal();
    if (!options_.linkPath.empty()) ::unlink(options_.linkPath.c_str());
}

bool PtyServer::OpenTerminal() {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    char name[PATH_MAX] = {};
    if (master < 0) return false;
    if (::grantpt(master) != 0 || ::unlockpt(master) != 0 ||
        ::ptsname_r(master, name, sizeof name) != 0) {
        ::close(master);
        return false;
    }
    const int slave = ::open(name, O_RDWR | O_NOCTTY);
    termios tio{};
    if (slave < 0 || ::tcgetattr(slave, &tio) != 0) {
        if (slave >= 0) ::close(slave);
        ::close(master);
        return false;
    }
    // Raw bytes both ways: no echo, no line editing, no translation.
    ::cfmakeraw(&tio);
    ::cfsetspeed(&tio, B19200);
    ::tcsetattr(slave, TCSANOW, &tio);
    {
        // The lock ends before onOpen is called, so the callback may ask for DevicePath without a
        // deadlock.
        std::lock_guard lock(mutex_);
        master_ = master;
        slave_ = slave;
        device_ = name;
    }
    // The link is set first, so it already leads to the new terminal when onOpen reports the path.
    if (!options_.linkPath.empty()) Relink(options_.linkPath, name);
    if (options_.onOpen) options_.onOpen(name);
    return true;
}

void PtyServer::CloseTerminal() {
    {
        std::lock_guard lock(mutex_);
        if (master_ >= 0) ::close(master_);
        if (slave_ >= 0) ::close(slave_);
        // -1 marks that there is no terminal; the serving loop and LineSettings test for it.
        master_ = slave_ = -1;
    }
    // Half a frame from the old terminal must not join bytes from the next one.
    pending_.clear();
}

std::string PtyServer::DevicePath() const {
    std::lock_guard lock(mutex_);
    return device_;
}

bool PtyServer::LineSettings(termios *settings) const {
    std::lock_guard lock(mutex_);
    return master_ >= 0 && ::tcgetattr(master_, settings) == 0;
}

void PtyServer::SetFault(FaultPlan plan) {
    std::lock_guard lock(mutex_);
    plan_ = plan;
    // Counting starts afresh, so `every` counts from the new plan.
    matched_ = 0;
}

std::vector<Request> PtyServer::Requests() const {
    std::lock_guard lock(mutex_);
    return {requests_.begin(), requests_.end()};
}

void PtyServer::ClearRequests() {
    std::lock_guard lock(mutex_);
    requests_.clear();
}

bool PtyServer::WaitRequests(size_t n, double seconds) const {
    // Counts the recorded requests: with options_.record off, a wait for one or more runs into the
    // time limit, as does a wait for more than RecordedRequests.
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::duration<double>(seconds),
                             [&] { return requests_.size() >= n; });
}

void PtyServer::WithSensor(const std::function<void(Sensor &)> &work) {
    // The mutex is held during the work, so it must not call this server's other public methods,
    // which lock it too.
    std::lock_guard lock(mutex_);
    work(sensor_);
}

bool PtyServer::SleepUntil(Clock::time_point t) {
    std::unique_lock lock(mutex_);
    // Other notifications only check the flag again. A time already past returns at once, which
    // lets Serve use this as a test for the stop.
    return !changed_.wait_until(lock, t, [&] { return stop_; });
}

void PtyServer::SetPlugged(bool plugged) {
    std::unique_lock lock(mutex_);
    plugged_ = plugged;
    plugApplied_ = false;
    // The serving thread makes the change and confirms it, so a call from that thread, as from
    // onOpen, would wait for itself.
    changed_.wait(lock, [&] { return plugApplied_ || stop_; });
}

void PtyServer::FollowPlug() {
    bool plugged = false;
    {
        std::lock_guard lock(mutex_);
        if (plugApplied_) return;
        plugged = plugged_;
    }
    // Asking for the state that already holds changes nothing here but is still confirmed.
    if (plugged && master_ < 0) OpenTerminal();
    if (!plugged && master_ >= 0) {
        CloseTerminal();
        if (!options_.linkPath.empty()) ::unlink(options_.linkPath.c_str());
    }
    {
        std::lock_guard lock(mutex_);
        plugApplied_ = true;
    }
    changed_.notify_all();
}

void PtyServer::Serve() {
    // Waiting only until the next check of the stop flag.
    while (SleepUntil(Clock::now())) {
        FollowPlug();
        if (master_ < 0) {
            SleepUntil(Clock::now() + Unplugged);
            continue;
        }
        pollfd p{master_, POLLIN, 0};
        uint8_t buf[512];
        // The 50 ms limit makes the loop look at the stop flag and the plug even when no bytes
        // come.
        if (::poll(&p, 1, 50) > 0 && (p.revents & POLLIN)) {
            const ssize_t n = ::read(master_, buf, sizeof buf);
            if (n > 0) TakeBytes(buf, static_cast<size_t>(n));
        }
        // A frame that stopped halfway is dropped, as the sensor does.
        if (!pending_.empty() && Clock::now() - pendingSince_ > StaleFrame) pending_.clear();
    }
}

void PtyServer::TakeBytes(const uint8_t *data, size_t n) {
    if (pending_.empty()) pendingSince_ = Clock::now();
    pending_.insert(pending_.end(), data, data + n);
    // A single 0x00 at the end is kept, since its 0x55 may come with the next read. Of 12 00 00
    // 55, the 12 and the first 00 are dropped.
    for (;;) {
        // A frame starts with the sync word 0x00 0x55.
        while (!pending_.empty() &&
               !(pending_[0] == 0x00 && (pending_.size() < 2 || pending_[1] == 0x55)))
            pending_.erase(pending_.begin());
        if (pending_.size() < static_cast<size_t>(FrameBytes)) return;
        // A copy, because a HangUp while the frame is handled clears pending_.
        const std::vector<uint8_t> frame(pending_.begin(), pending_.begin() + FrameBytes);
        pending_.erase(pending_.begin(), pending_.begin() + FrameBytes);
        const Clock::time_point began = pendingSince_;
        pendingSince_ = Clock::now();
        // The bytes arrive at once here, so the time on the line is made up for: 184 bytes of
        // 520833 ns are about 95.8 ms from the frame's start.
        if (options_.lineRate && !SleepUntil(began + FrameBytes * ByteTime)) return;
        Handle(frame);
        // A HangUp may have failed to open a new terminal.
        if (master_ < 0) return;
    }
}

Fault PtyServer::FaultFor(int order) {
    if (plan_.fault == Fault::None || (plan_.order != 0 && plan_.order != order))
        return Fault::None;
    // Only requests that match the order count: with every = 3, the third, sixth and ninth get the
    // fault. max keeps the divisor from being zero. The caller holds the mutex.
    return ++matched_ % std::max(plan_.every, 1) == 0 ? plan_.fault : Fault::None;
}

void PtyServer::Handle(const std::vector<uint8_t> &frame) {
    std::vector<uint8_t> reply;
    Fault fault;
    std::chrono::milliseconds delay;
    {
        std::lock_guard lock(mutex_);
        // Answer, fault and delay are taken under one lock, but the reply is sent after it,
        // because sending may sleep. A waiter in WaitRequests can therefore wake before the reply
        // is out.
        reply = sensor_.Answer(frame.data());
        fault = FaultFor(frame[3]);
        delay = plan_.delay;
        if (options_.record) {
            if (requests_.size() == RecordedRequests) requests_.pop_front();
            requests_.push_back({frame, Seconds(Clock::now()), reply});
        }
    }
    changed_.notify_all();
    SendReply(std::move(reply), fault, delay);
}

void PtyServer::SendReply(std::vector<uint8_t> reply, Fault fault,
                          std::chrono::milliseconds delay) {
    switch (fault) {
    case Fault::None: Send(reply); break;
    case Fault::NoReply: break;
    case Fault::ShortReply:
        // pop_back on an empty vector is undefined, and a reply may be empty.
        if (!reply.empty()) reply.pop_back();
        Send(reply);
        break;
    case Fault::ExtraByte:
        reply.push_back(FillerByte);
        Send(reply);
        break;
    case Fault::LateByte:
        Send(reply);
        if (SleepUntil(Clock::now() + LateByteGap)) Send({FillerByte});
        break;
    case Fault::Delayed:
        // This holds up the whole serving thread, so later requests and plug changes wait as well.
        if (SleepUntil(Clock::now() + delay)) Send(reply);
        break;
    case Fault::Garbage:
        for (uint8_t &b : reply)
            b = static_cast<uint8_t>(rng_());
        Send(reply);
        break;
    case Fault::HangUp: HangUp(reply); break;
    }
}

void PtyServer::Send(const std::vector<uint8_t> &bytes) {
    if (!options_.lineRate) {
        WriteAll(master_, bytes.data(), bytes.size());
        return;
    }
    // Each byte is timed from the start, not from the byte before, so late wake-ups do not add up.
    const Clock::time_point start = Clock::now();
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (!SleepUntil(start + static_cast<int64_t>(i + 1) * ByteTime)) return;
        WriteAll(master_, &bytes[i], 1);
    }
}

void PtyServer::HangUp(const std::vector<uint8_t> &reply) {
    // Half is rounded down: of 5 bytes, 2 are sent.
    Send({reply.begin(), reply.begin() + static_cast<std::ptrdiff_t>(reply.size() / 2)});
    CloseTerminal();
    // A new terminal for the next connection; the link follows it.
    OpenTerminal();
}

} // namespace varnik::sim

// Serves the virtual sensor on a pseudo-terminal, on a thread of its own.
#pragma once

#include "sim/sensor.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <termios.h>
#include <thread>
#include <vector>

namespace varnik::sim {

// What goes wrong with a reply.
enum class Fault {
    None,
    NoReply,    // nothing is sent
    ShortReply, // the last byte is missing
    ExtraByte,  // one byte too many, sent with the reply
    LateByte,   // the reply, then one more byte 0.3 s later
    Delayed,    // the reply comes FaultPlan::delay late
    Garbage,    // random bytes of the right length
    HangUp,     // half the reply, then the terminal disappears
};

// A fault for the requests with one order code (0: every code), on every
// `every`-th of them.
struct FaultPlan {
    Fault fault = Fault::None;
    int order = 0;
    int every = 1;
    std::chrono::milliseconds delay{2500}; // of a Delayed reply
};

// The name of a fault on the command line ("no-reply", ...); false when unknown.
bool ParseFault(const std::string &name, Fault *fault);

struct Request {
    std::vector<uint8_t> bytes; // the 184-byte frame
    double time;                // steady clock seconds when it was complete
    std::vector<uint8_t> reply; // the sensor's answer, before any fault
};

// The record keeps the latest requests only, so that a long run stays small.
inline constexpr size_t RecordedRequests = 4096;

class PtyServer {
  public:
    struct Options {
        std::string linkPath;  // kept as a symbolic link to the current terminal
        bool lineRate = false; // pace every byte at 19200 baud, 10 bits a byte
        bool record = true;    // keep the latest requests for Requests()
        uint32_t seed = 7;     // of the random bytes of Garbage replies
        std::function<void(const std::string &)> onOpen; // each new terminal's path
    };

    // Opens the terminal and starts serving; throws std::runtime_error when no
    // terminal can be had.
    PtyServer(Sensor sensor, Options options);
    ~PtyServer();
    PtyServer(const PtyServer &) = delete;
    PtyServer &operator=(const PtyServer &) = delete;

    std::string DevicePath() const;
    // The line settings of the terminal, as the program at the other end set
    // them; false when there is no terminal.
    bool LineSettings(termios *settings) const;
    void SetFault(FaultPlan plan);
    std::vector<Request> Requests() const;
    void ClearRequests();
    // Waits until at least n requests came; false when `seconds` passed first.
    bool WaitRequests(size_t n, double seconds) const;
    // Works on the sensor while the server holds still.
    void WithSensor(const std::function<void(Sensor &)> &work);
    // Unplugging hangs the terminal up and removes the link, as a USB adapter
    // that is pulled out; plugging in opens a new terminal and links it.
    // Returns once done.
    void SetPlugged(bool plugged);

  private:
    using Clock = std::chrono::steady_clock;

    bool OpenTerminal(); // false when no terminal can be had
    void CloseTerminal();
    void Serve();
    void FollowPlug();
    void TakeBytes(const uint8_t *data, size_t n);
    void Handle(const std::vector<uint8_t> &frame);
    void SendReply(std::vector<uint8_t> reply, Fault fault, std::chrono::milliseconds delay);
    void Send(const std::vector<uint8_t> &bytes);
    void HangUp(const std::vector<uint8_t> &reply);
    // Sleeps until t; false when the server is stopping.
    bool SleepUntil(Clock::time_point t);
    Fault FaultFor(int order);

    Options options_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    Sensor sensor_;
    FaultPlan plan_;
    int matched_ = 0;
    bool plugged_ = true;
    bool plugApplied_ = true;
    std::deque<Request> requests_;
    std::vector<uint8_t> pending_;
    Clock::time_point pendingSince_;
    std::mt19937 rng_;
    // Written under the mutex by the serving thread, which alone reads them
    // without it.
    int master_ = -1;
    int slave_ = -1; // kept open so the terminal survives the program closing it
    std::string device_;
    bool stop_ = false;
    std::thread thread_;
};

} // namespace varnik::sim

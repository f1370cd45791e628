// Watching a sensor on the plant bus: subscribes to its readings and state
// under its topic root and hands them over as they come, keeping the
// connection up (a lost broker is told and tried again). Used by
// varnik-ctl watch and the trends window.
//
// The readings' numbers are checked as SequenceCheck says: a repeated
// message is left out, one that comes late is taken, a new epoch is taken
// from its first message. A message larger than MaxMessageBytes is never
// parsed; it and any message that is no readings or state message are
// counted as refused.
#pragma once

#include "bus/client.h"
#include "bus/payloads.h"
#include "bus/sequence_check.h"

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace varnik::bus {

struct WatchCounts {
    long long missed = 0;   // readings messages that did not come
    long long repeated = 0; // that came again and were left out
    long long refused = 0;  // messages too large or unreadable
};

struct WatchHooks {
    // A readings message, its rows in order.
    std::function<void(const std::vector<BusReading> &readings)> readings;
    // Messages were missed before the readings that come next: the chart
    // does not join across.
    std::function<void()> gap;
    // The counts, each time one of them changed.
    std::function<void(const WatchCounts &counts)> counts;
    std::function<void(const BusState &state)> state;
    // The connection: connected or not, in words.
    std::function<void(bool connected, const std::string &text)> connection;
};

class Watcher {
  public:
    // Watches `topic` (a sensor's topic root) on the broker `access` names.
    Watcher(BusAccess access, std::string topic, WatchHooks hooks);
    // False, with *error, when the access options are refused.
    bool Start(std::string *error);
    void Stop();

  private:
    void Message(const std::string &topic, const std::string &payload);
    void Readings(const std::string &payload);
    void State(const std::string &payload);
    // A last will is told once the grace has passed with this connection
    // still up: a broker that shuts down sends the wills of its clients
    // before it closes the connection, and that is the broker lost, not
    // the monitor dead. The time until the next look.
    std::chrono::milliseconds TellHeldWill();
    void Count(long long WatchCounts::*count, long long by = 1);

    std::string topic_;
    WatchHooks hooks_;
    // Touched in the library's thread only.
    SequenceCheck readingsSeq_, stateSeq_;
    WatchCounts counts_;
    std::mutex willMutex_;
    std::optional<BusState> heldWill_; // a last will not told yet
    std::chrono::steady_clock::time_point willDue_{};
    BusClient client_;
};

// A client id of its own for a watching program: "varnik-watch-HOST-PID",
// or with another role, "varnik-board-HOST-PID", so that a program's
// connections do not take each other's place at the broker.
std::string WatchClientId(std::string_view role = "watch");

} // namespace varnik::bus

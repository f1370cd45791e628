// Watching a sensor on the plant bus: subscribes to its readings and state
// under its topic root and hands them over as they come, keeping the
// connection up (a lost broker is told and tried again). Used by
// varnik-ctl watch and the trends window.
#pragma once

#include "bus/client.h"
#include "bus/payloads.h"

#include <functional>
#include <string>

namespace varnik::bus {

struct WatchHooks {
    // A readings message, its rows in order; a message whose seq is not the
    // one after the last (seq told in `gap` as the number of messages
    // missed, -1 for one that came again and is left out) is told so.
    std::function<void(const std::vector<BusReading> &readings)> readings;
    std::function<void(long long missed)> gap;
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

    std::string topic_;
    WatchHooks hooks_;
    uint64_t lastSeq_ = 0; // of the last readings message; touched in the library's thread only
    BusClient client_;
};

// A client id of its own for a watching program: "varnik-watch-HOST-PID".
std::string WatchClientId();

} // namespace varnik::bus

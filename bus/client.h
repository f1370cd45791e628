// One MQTT connection, kept up by a thread of its own: it connects, and
// after a failure or a loss tries again at growing intervals (1 s up to 5 s)
// until stopped. What the operator should know of it (connected, the reason
// it failed or was lost) is told once per change. It speaks MQTT 5, so that
// the broker's reason codes are heard, and falls back to MQTT 3.1.1 for a
// broker that refuses version 5.
#pragma once

#include "bus/access.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mqtt/async_client.h>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace varnik::bus {

struct ClientHooks {
    // The last will for the next connection; none for none. In the client's thread.
    std::function<std::optional<mqtt::will_options>()> will;
    // A connection was made; in the client's thread, before the next tick.
    std::function<void()> connected;
    // The connection ended, or an attempt failed: its last will may have
    // gone out. In the client's thread.
    std::function<void()> ended;
    // The connection's state in words, when it changed; any thread.
    std::function<void(bool connected, const std::string &text)> status;
    // A message came (subscribers only); in the MQTT library's thread.
    std::function<void(const std::string &topic, const std::string &payload)> message;
    // Called in the client's thread when woken, and again after the time it
    // returns (at most 1 s).
    std::function<std::chrono::milliseconds()> tick;
};

class BusClient : private mqtt::callback {
  public:
    // `cleanSession` false keeps the session (and what it has not yet
    // delivered) on the broker under the stable `clientId`.
    BusClient(BusAccess access, std::string clientId, bool cleanSession, ClientHooks hooks);
    ~BusClient() override;

    // Builds the connection's options (the password read from its file) and
    // starts the thread. False, with *error, when the options are refused.
    bool Start(std::string *error);
    // Ends the thread and disconnects; the broker sends no last will.
    void Stop();
    // Runs the tick soon.
    void Wake();
    // Ends the connection without its last will and connects again, which
    // arms the will anew.
    void Reconnect();
    bool Connected() const { return connected_; }
    // 5 or 4 (3.1.1): the version of the protocol the connection speaks.
    int Version() const { return version_; }
    // Hands a message to the MQTT library; `done` hears when the broker
    // took it (QoS 1). False when there is no connection.
    bool Publish(const std::string &topic, const std::string &payload, bool retained, void *context,
                 mqtt::iaction_listener &done);
    // Subscribes with QoS 1 and waits for the broker's answer; false when
    // there is no connection or no answer came.
    bool Subscribe(const std::string &topic);

  private:
    void Run();
    void Connect();
    void Disconnect();
    void MakeClient();
    void Tell(bool connected, const std::string &text);
    void connection_lost(const std::string &cause) override;
    void message_arrived(mqtt::const_message_ptr message) override;

    BusAccess access_;
    ClientHooks hooks_;
    mqtt::connect_options options_;
    std::atomic<bool> connected_{false};
    std::atomic<bool> stopping_{false};
    std::atomic<bool> reconnect_{false};
    std::atomic<bool> ended_{false}; // the library lost the connection; told in the client's thread
    std::atomic<int> version_{5};
    std::string serverUri_, clientId_;
    bool cleanSession_;
    std::mutex mutex_; // of the wake-up, the status told and what TLS refused
    std::condition_variable wake_;
    bool woken_ = false;
    std::string told_;
    std::string tlsError_; // of the connection attempt under way
    std::chrono::steady_clock::time_point nextAttempt_{};
    std::chrono::seconds retry_{1};
    std::thread thread_;
    std::unique_ptr<mqtt::async_client> mqtt_; // last: gone before the hooks it calls
};

} // namespace varnik::bus

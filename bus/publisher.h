// Publishing one sensor on the plant bus: its state, readings, statistics,
// parameter set and events under one topic root, each message QoS 1 and kept
// in the sensor's spool on disk until the broker took it. One connection per
// sensor, so that each has its own last will on its state topic.
//
// Topics under the root ("varnik/v1/SITE/NAME"):
//   state       retained: online, or offline (also the broker's last will)
//   readings    every good reading, one message a batch period
//   stats       each stats period: per channel mean, sd, min, max; shares
//               of the colour numbers; the longest run of none
//   parameters  retained: identification and the 90 words, what changed
//   events      the event log's lines as they happen
// It subscribes to nothing.
#pragma once

#include "bus/client.h"
#include "bus/minute_stats.h"
#include "bus/payloads.h"
#include "bus/spool.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace varnik::bus {

struct PublisherOptions {
    BusAccess access;
    std::string root;        // the topic root of the sensor
    std::string spoolFolder; // where unsent messages wait; one folder per sensor
    uint64_t bufferBytes = 100ull << 20;
    std::chrono::milliseconds batch{1000};
    std::chrono::milliseconds statsPeriod{60000};
};

// The topic root "varnik/v1/SITE/NAME" for a site and a sensor's name.
std::string TopicRoot(const std::string &site, const std::string &name);

class Publisher : private mqtt::iaction_listener {
  public:
    // What the operator should know: an event word ("bus" for the
    // connection's state, "dropped" when the full spool begins to give up
    // readings and, once the broker is back, how many it gave up;
    // "disk-full" when a message cannot be kept for want of room,
    // "write-failed" for any other reason) and its detail. Called in
    // the publisher's thread, holding no lock: it may call Event().
    using Report = std::function<void(const std::string &event, const std::string &detail)>;

    Publisher(PublisherOptions options, Report report);
    ~Publisher() override;

    // Opens the spool and begins connecting; the state goes online with the
    // identification and port once connected. False, with *error, when the
    // spool or the access options are refused.
    bool Start(const std::string &ident, const std::string &port, std::string *error);
    // Called in the sensor's thread; they return at once.
    // The sensor told its identification: the state says so.
    void Identified(const std::string &ident);
    void Reading(const BusReading &reading);
    void Parameters(Clock::time_point when, const std::string &ident,
                    const std::vector<uint16_t> &words, const std::vector<int> &changed);
    void Event(Clock::time_point when, const std::string &event, const std::string &detail);
    // Sends the last batch, the stats so far and the offline state, waits
    // up to `drain` for the broker to take what waits, and disconnects. What
    // it did not take stays in the spool for the next start.
    void Stop(std::chrono::milliseconds drain = std::chrono::seconds(3));

    // Messages waiting in the spool; for tests and benchmarks.
    size_t Waiting();

  private:
    std::chrono::milliseconds Tick();
    void Collect(Clock::time_point now);
    void Connected();
    std::optional<mqtt::will_options> Will();
    void Keep(const std::string &topic, long long readings,
              const std::function<std::string(uint64_t seq)> &payload);
    void FlushBatch();
    void FlushStats(Clock::time_point end);
    void FlushPending();
    void TellDropped(bool atEnd);
    void Say();
    void Hand();
    void on_success(const mqtt::token &token) override;
    void on_failure(const mqtt::token &token) override;

    PublisherOptions options_;
    Report report_;
    std::mutex mutex_; // of everything below but the client
    Spool spool_;
    std::set<uint64_t> handed_; // messages the MQTT library has and the broker has not yet taken
    BusState state_;
    std::vector<BusReading> batch_;
    Clock::time_point batchEnd_{};
    MinuteStats stats_;
    Clock::time_point statsEnd_{};
    std::vector<std::function<void()>> pending_; // parameters and events to keep
    Dropped dropped_; // what the full spool gave up since it was last told
    std::vector<std::pair<std::string, std::string>> said_; // reports not yet made
    BusClient client_;
};

} // namespace varnik::bus

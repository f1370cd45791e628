// Publishing one sensor on the plant bus: its state, readings, statistics,
// parameter set and events under one topic root, each message QoS 1 and kept
// in the sensor's spool on disk until the broker took it. One connection per
// sensor, so that each has its own last will on its state topic.
//
// Topics under the root ("varnik/v1/SITE/NAME"):
//   state       retained: online, lost (since when, what failed) or offline;
//               the broker's last will says offline too
//   readings    every good reading, one message a batch period
//   stats       each stats period: per channel mean, sd, min, max; shares
//               of the colour numbers; the longest run of none
//   health      each stats period: rows a second, the last reading's time,
//               time lost today, the spool's size and what it dropped
//   parameters  retained: identification and the 90 words, what changed
//   events      the event log's lines as they happen
// It subscribes to nothing.
//
// Numbers on state leap: each connection's last will takes a number above
// every state message that connection may send, and the states after it
// count on above the will, so that no consumer takes an older state for a
// newer one.
#pragma once

#include "bus/client.h"
#include "bus/health_tally.h"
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

// "100 MB"
std::string BoundText(uint64_t bytes);

// The topic root "varnik/v1/SITE/NAME" for a site and a sensor's name.
std::string TopicRoot(const std::string &site, const std::string &name);

class Publisher : private mqtt::iaction_listener {
  public:
    // What the operator should know: an event word ("bus" for the
    // connection's state and for messages the broker refused, "dropped"
    // when the full spool begins to give up readings and, once the broker
    // is back, how many it gave up; "disk-full" when a message cannot be
    // kept for want of space, "write-failed" for any other failed write,
    // each once until the spool writes again, when the same word says how
    // many were lost) and its detail. Called in the
    // publisher's thread, holding no lock: it may call Event().
    using Report = std::function<void(const std::string &event, const std::string &detail)>;

    Publisher(PublisherOptions options, Report report);
    ~Publisher() override;

    // Opens the spool and begins connecting. No state is published before
    // Online() or Lost() told it. False, with *error, when the spool or the
    // access options are refused.
    bool Start(const std::string &port, std::string *error);
    // The time of the newest reading kept by any run before (0 for none),
    // for what Recovered() may add; valid after Start.
    uint64_t NewestKeptMs();
    // Readings a run before had but did not keep (taken from the record
    // after a crash), kept now ahead of the readings to come. With none to
    // give for a crash that lost some, `hole` leaves a number out so that
    // consumers see a hole.
    void Recovered(const std::vector<BusReading> &readings, bool hole);
    // Called in the sensor's thread; they return at once.
    // The sensor answers with its identification: the state goes online.
    void Online(const std::string &ident);
    // The sensor does not answer since `since`: the state goes lost.
    void Lost(Clock::time_point since, const std::string &detail);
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
    void Ended();
    std::optional<mqtt::will_options> Will();
    void KeepState();
    void Keep(const std::string &topic, long long readings,
              const std::function<std::string(Stamp stamp)> &payload);
    void FlushBatch();
    void FlushStats(Clock::time_point end);
    void KeepReadings(const std::vector<BusReading> &readings);
    void WriteFailed(const std::string &topic, long long readings, int error);
    void Refused(uint64_t order, int reason);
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
    std::map<uint64_t, std::string> handed_; // by order, messages the MQTT library has and the
                                             // broker has not yet taken, with their topics
    BusState state_;
    bool stateKnown_ = false; // Online() or Lost() told it
    bool started_ = false;
    uint64_t willSeq_ = 0;   // the number of the last will
    bool willArmed_ = false; // a connection was made with it
    HealthTally health_;
    long long droppedReadings_ = 0; // since the start
    std::string writeFailing_;      // the word of a failed write told; the next that works ends it
    long long lostMessages_ = 0, lostReadings_ = 0;        // not kept since
    std::chrono::steady_clock::time_point refusedUntil_{}; // handing waits after a refusal
    std::chrono::seconds refusedWait_{0};
    std::string refusedTopic_; // the topic of the last refusal told, until one is taken
    std::vector<BusReading> batch_;
    Clock::time_point batchEnd_{};
    MinuteStats stats_;
    Clock::time_point statsEnd_{}, statsBegin_{};
    std::vector<std::function<void()>> pending_; // parameters and events to keep
    Dropped dropped_; // what the full spool gave up since it was last told
    std::vector<std::pair<std::string, std::string>> said_; // reports not yet made
    BusClient client_;
};

} // namespace varnik::bus

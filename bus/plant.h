// What a board knows of the sensors under its root: for each one found, the
// newest message of each topic it reads and the last minute of its
// readings. Messages are taken in the MQTT library's thread and read in the
// window's; what a sensor keeps is bounded, so that no publisher can make
// the board grow without end.
//
// Each topic's numbers are checked as SequenceCheck says: a repeated
// readings message is left out and a missed one counted; of state, health,
// alarms and baseline only a message newer than the one shown is taken. A
// message larger than MaxMessageBytes is never parsed: it and one that is
// no such message are counted as refused.
//
// A broker that shuts down sends the last will of every monitor connected
// to it, and then ends the board's connection too: a will that came less
// than WillDoubt before the board lost the broker is taken back, and the
// state before it shown as the last known. The will's number is forgotten,
// so that the broker's retained state is taken again once it is back.
#pragma once

#include "bus/alarm_payloads.h"
#include "bus/board_topics.h"
#include "bus/payloads.h"
#include "bus/reading_window.h"
#include "bus/sequence_check.h"
#include "bus/watcher.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>

namespace varnik::bus {

inline constexpr auto WillDoubt = std::chrono::seconds(5);

// The sensors a board keeps at most; messages of any further one are refused.
inline constexpr size_t MaxBoardSensors = 1000;
// What one sensor keeps at most: the active alarms (the rest only counted),
// the words named stale, the length of a text, the baseline's text.
inline constexpr size_t MaxKeptAlarms = 64;
inline constexpr size_t MaxKeptWords = 32;
inline constexpr size_t MaxKeptText = 256;
inline constexpr size_t MaxBaselineText = 64 * 1024;

using SteadyTime = std::chrono::steady_clock::time_point;

struct SensorSummary {
    std::string site, name;
    bool siteInRoot = false; // found at ROOT/NAME
    std::optional<BusState> state;
    std::optional<BusReading> last; // the newest reading
    ReadingWindow window;
    std::optional<Health> health;
    std::optional<AlarmStatus> alarms;
    size_t moreAlarms = 0; // active beyond the ones kept
    std::shared_ptr<const BaselineMessage> baseline;
    WatchCounts counts;   // its readings messages missed and repeated, its messages refused
    long long ahead = 0;  // readings timed over an hour ahead of this clock, left out
    SteadyTime heard{};   // when the last message came
    SteadyTime read{};    // when the last reading came
    uint64_t version = 0; // rises with every change

    // The sensor as a topic under the root.
    SensorTopic Topic() const { return {site, name, BoardTopic::State, siteInRoot}; }
};

// What the board tells of itself: its connection to the broker and what it
// refused that belongs to no sensor it shows.
struct PlantStatus {
    bool connected = false;
    bool subscribed = false; // the broker answered every subscription of this connection
    std::string connection = "connecting"; // the client's words
    std::optional<Clock::time_point> lostSince;
    long long refused = 0; // too large, or under a topic that is no sensor's
    long long leftOut = 0; // messages of sensors beyond MaxBoardSensors
    size_t sensors = 0;
};

class Plant {
  public:
    explicit Plant(std::string root) : root_(std::move(root)) {}

    // A message on `topic`, which a board subscription matched; any thread.
    void Take(const std::string &topic, const std::string &payload);
    // The connection's state, as the client tells it; any thread.
    void Connection(bool connected, const std::string &text);
    // The subscriptions of the connection were answered; false when one was not.
    void Subscribed(bool all);

    PlantStatus Status() const;
    // Rises with every change.
    uint64_t Version() const;
    // Calls `visit` with each sensor in the order of site and name, under
    // the lock: it must not call back into the plant.
    void ForEach(const std::function<void(const SensorSummary &)> &visit) const;

  private:
    using Key = std::tuple<std::string, std::string, bool>;
    // Site, then name, in the order NaturalLess gives.
    struct KeyOrder {
        bool operator()(const Key &a, const Key &b) const;
    };
    struct Tracked {
        SensorSummary summary;
        SequenceCheck readings, state, health, alarms, baseline;
        std::optional<BusState> beforeWill; // the state a will took the place of
        SteadyTime willCame{};
    };

    Tracked *Find(const SensorTopic &topic);
    void TakeReadings(Tracked &t, const ReadingsMessage &message);
    static bool Newer(SequenceCheck &check, Stamp stamp);
    void Refuse(const std::optional<SensorTopic> &topic);
    void TakeState(Tracked &t, BusState state);
    void DoubtWills();

    const std::string root_;
    mutable std::mutex mutex_;
    std::map<Key, Tracked, KeyOrder> sensors_;
    PlantStatus status_;
    uint64_t version_ = 0;
};

} // namespace varnik::bus

// The messages on the plant bus, as compact JSON. Every message carries
// "epoch" and "seq": seq rises by one per message of the same sensor and
// topic while the epoch stays, so that a consumer of a topic can prove it
// missed none of it; a new epoch means the publisher began counting anew.
#pragma once

#include "bus/minute_stats.h"
#include "link/measurement_row.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace varnik::bus {

using Clock = std::chrono::system_clock;

struct BusReading {
    Clock::time_point when{};
    link::RowValues values{}; // R, G, B, X, Y, INT, CNo
};

// What "epoch" and "seq" of a message say; epoch 0 where a message has none.
struct Stamp {
    uint64_t epoch = 0;
    uint64_t seq = 0;
};

// online: the sensor answers; lost: it does not (since when, what failed);
// offline: the monitor stopped, or (the last will) its connection ended.
enum class SensorState { Online, Lost, Offline };

struct BusState {
    SensorState state = SensorState::Offline;
    std::string ident;                      // the sensor's identification
    std::string port;                       // the device it is on
    std::optional<Clock::time_point> since; // when the state began; none in the last will
    std::string detail;                     // lost: what failed; offline: why
    bool will = false; // the last will, sent by the broker when the monitor's connection ended
};

// What a monitor tells of a sensor each minute.
struct Health {
    Clock::time_point time{};
    double rowsPerSecond = 0; // over the minute before
    std::optional<Clock::time_point> lastReading;
    double lostTodaySeconds = 0; // since local midnight
    uint64_t spoolBytes = 0;     // on disk
    uint64_t spoolBound = 0;
    long long dropped = 0; // readings the full spool gave up since the monitor started
};

// The largest message a reader takes: anything larger is counted and left
// unread, never parsed.
inline constexpr size_t MaxMessageBytes = 1 << 20;

// The largest seq and epoch a message may carry (2^53, where JSON numbers
// stop being exact); anything above, below 1 or not whole is no seq.
inline constexpr uint64_t MaxSeq = 1ull << 53;

// "2024-03-05T13:07:09.125Z": the time in UTC to the millisecond.
std::string UtcText(Clock::time_point when);
std::optional<Clock::time_point> ParseUtcText(std::string_view text);

// Each payload below begins {"epoch":1709643000000,"seq":7, ...
// {..,"readings":[["2024-03-05T13:07:09.125Z",1200,2100,600,1327,2322,1300,3],...]}
std::string ReadingsPayload(Stamp stamp, const std::vector<BusReading> &readings);
// {..,"state":"lost","ident":"...","port":"/dev/ttyUSB0","since":"...","detail":"..."};
// the last will has no "since" and has "will":true.
std::string StatePayload(Stamp stamp, const BusState &state);
// {..,"time":"...","ident":"...","words":[90 values],"changed":[28,29]}
std::string ParametersPayload(Stamp stamp, Clock::time_point when, const std::string &ident,
                              const std::vector<uint16_t> &words, const std::vector<int> &changed);
// {..,"time":"...","event":"lost","detail":"..."}
std::string EventPayload(Stamp stamp, Clock::time_point when, const std::string &event,
                         const std::string &detail);
// {..,"from":"...","to":"...","count":600,"channels":{"R":{"mean":..,"sd":..,"min":..,
// "max":..},...},"cno":{"3":0.95,"none":0.05},"longest_none":4}
std::string StatsPayload(Stamp stamp, const StatsSummary &stats);
// {..,"time":"...","rows_per_s":9.98,"last_reading":"...","lost_today_s":12.5,
// "spool_bytes":8192,"spool_bound":104857600,"dropped":0}; no "last_reading" before the first.
std::string HealthPayload(Stamp stamp, const Health &health);

// "online", "lost", "offline"
const char *StateWord(SensorState state);

// The readings of a readings message; none for anything else or a message
// without a valid seq. A row that is no reading (a value out of range, a
// wrong time) is left out.
struct ReadingsMessage {
    Stamp stamp;
    std::vector<BusReading> readings;
};
std::optional<ReadingsMessage> ParseReadingsPayload(const std::string &payload);
struct StateMessage {
    Stamp stamp;
    BusState state;
};
std::optional<StateMessage> ParseStatePayload(const std::string &payload);
struct HealthMessage {
    Stamp stamp;
    Health health;
};
std::optional<HealthMessage> ParseHealthPayload(const std::string &payload);

} // namespace varnik::bus

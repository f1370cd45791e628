// The messages on the plant bus, as compact JSON. Every message carries
// "seq", which rises by one per message of the same sensor and topic, so
// that a consumer of a topic can prove it missed none of it.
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

struct BusState {
    bool online = false;
    std::string ident;         // the sensor's identification
    std::string port;          // the device it is on
    Clock::time_point since{}; // online: since when; offline: since when it was online before
};

// "2024-03-05T13:07:09.125Z": the time in UTC to the millisecond.
std::string UtcText(Clock::time_point when);
std::optional<Clock::time_point> ParseUtcText(std::string_view text);

// {"seq":7,"readings":[["2024-03-05T13:07:09.125Z",1200,2100,600,1327,2322,1300,3],...]}
std::string ReadingsPayload(uint64_t seq, const std::vector<BusReading> &readings);
// {"seq":2,"state":"online","ident":"...","port":"/dev/ttyUSB0","since":"..."}
std::string StatePayload(uint64_t seq, const BusState &state);
// {"seq":1,"time":"...","ident":"...","words":[90 values],"changed":[28,29]}
std::string ParametersPayload(uint64_t seq, Clock::time_point when, const std::string &ident,
                              const std::vector<uint16_t> &words, const std::vector<int> &changed);
// {"seq":4,"time":"...","event":"lost","detail":"..."}
std::string EventPayload(uint64_t seq, Clock::time_point when, const std::string &event,
                         const std::string &detail);
// {"seq":3,"from":"...","to":"...","count":600,"channels":{"R":{"mean":..,"sd":..,"min":..,
// "max":..},...},"cno":{"3":0.95,"none":0.05},"longest_none":4}
std::string StatsPayload(uint64_t seq, const StatsSummary &stats);

// The readings and seq of a readings message; none for anything else. A row
// that is no reading (a value out of range, a wrong time) is left out.
struct ReadingsMessage {
    uint64_t seq = 0;
    std::vector<BusReading> readings;
};
std::optional<ReadingsMessage> ParseReadingsPayload(const std::string &payload);
std::optional<BusState> ParseStatePayload(const std::string &payload);

} // namespace varnik::bus

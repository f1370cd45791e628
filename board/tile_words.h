// The words a board uses of a sensor, on its tile and in its tooltip.
#pragma once

#include "bus/plant.h"

#include <string>

namespace varnik::board {

// Text from the bus with its control characters written out.
std::string Printable(const std::string &text);
// A time on a tile: "14:07:09" on the day of `now`, else "2024-03-04 14:07".
std::string ShortTime(bus::Clock::time_point when, bus::Clock::time_point now);
// "25 s", "3 min", "2 h"
std::string SecondsText(std::chrono::steady_clock::duration span);
// "3", or "none" for a number past 14
std::string CnoText(uint16_t cno);

// The state and why, as a tile's two lines: "online since 14:07:09" and "";
// "lost since 14:07:09" and "no reply within 2.0 s"; "offline since
// 14:07:09" and "monitor stopped"; "offline" and "monitor dead (its
// connection to the broker ended)".
struct StateWords {
    std::string state, detail;
};
StateWords StateWordsOf(const bus::BusState &state, bus::Clock::time_point now);
// "X beyond 3 sigma", "C-No share of none": on a tile, with the time it
// began at the line's right end
std::string AlarmText(const bus::Alarm &alarm);
// "since 14:07:09"
std::string SinceText(bus::Clock::time_point since, bus::Clock::time_point now);
// The words a stale baseline names, "row 2 CTO, power", or "the parameters".
std::string StaleWords(const bus::AlarmStatus &status);

// What tells the sensor's tile from every other, and its site's heading.
std::string SensorId(const bus::SensorSummary &sensor);
std::string SiteText(const bus::SensorSummary &sensor);

// All the board knows of the sensor, a line each, for the tile's tooltip.
std::string SensorTooltip(const bus::SensorSummary &sensor, bus::Clock::time_point now);

} // namespace varnik::board

// What a tile of the board says of one sensor, in words and colours: its
// name and readings a second, its state, identification, last values, the
// last minute's colour numbers as a bar, and its rules: active alarms in
// red with their rule and since when, a stale baseline, or none. Text that
// came over the bus is shown with its control characters written out.
#pragma once

#include "bus/plant.h"
#include "rte/tiles.h"

#include <string>

namespace varnik::board {

// The lines of a tile, each at a fixed place, so that a right click can be
// told apart by the line it hit.
enum TileLineIndex {
    NameLine,   // name, and readings a second at the right
    StateLine,  // online / lost since / offline since, or the broker lost
    DetailLine, // why: what failed, the monitor stopped or dead, the state last known
    IdentLine,  // the sensor's identification
    ValuesLine, // last X, Y, INT and C-No
    SharesLine, // the last minute's colour numbers as a bar
    RulesLine,  // the rules: alarms, a stale baseline, no alarms, no baseline
    TileLines = RulesLine + 3
};

// What a tile is drawn against: now, and whether the broker is lost (then
// every state is the last known, not the present one).
struct TileClock {
    bus::Clock::time_point now;
    bus::SteadyTime steady;
    bool brokerLost = false;
};

rte::Tile SensorTile(const bus::SensorSummary &sensor, const TileClock &clock);

// Whether the sensor has active alarms; lost; offline.
bool Alarming(const bus::SensorSummary &sensor);
bool IsState(const bus::SensorSummary &sensor, bus::SensorState state);

} // namespace varnik::board

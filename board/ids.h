// The board window's catalogue: the id of every control in "board.uir".
#pragma once

namespace varnik::board::id {

inline constexpr int BoardUrl = 1;    // the broker and topic filter: mqtt://HOST/varnik/v1/#
inline constexpr int BoardWatch = 2;  // WATCH: the sensors under that filter
inline constexpr int BoardMain = 3;   // PANEL: shows the main panel
inline constexpr int BoardSource = 4; // the broker's connection and the sensors in one line
inline constexpr int BoardTiles = 5;  // a tile a sensor, grouped by site

} // namespace varnik::board::id

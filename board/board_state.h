// Inside the board window: what it watches and shows, shared by its
// routines. Not for use outside board/, but by the tests.
#pragma once

#include "bus/plant_watcher.h"

#include <memory>
#include <string>
#include <vector>

namespace varnik::board {

struct BoardState {
    std::unique_ptr<bus::PlantWatcher> watcher; // none before a URL was watched
    std::string url;                            // as the operator wrote it
    std::vector<bus::SensorTopic> sensors;      // the sensor of each tile, in order
    // The baseline each of them published, if any.
    std::vector<std::shared_ptr<const bus::BaselineMessage>> baselines;
    uint64_t shown = 0; // the plant's version shown
    double drawn = -1;  // Timer reading of the last whole refresh
};
extern BoardState state;

} // namespace varnik::board

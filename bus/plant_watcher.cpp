/*
 * Joins one broker connection to the plant: on connecting it subscribes the board's topics, and
 * the client's status reports and messages go straight into Plant, which locks for itself.
 */
#include "bus/plant_watcher.h"

#include "bus/board_topics.h"
#include "bus/watcher.h"

namespace varnik::bus {

PlantWatcher::PlantWatcher(BusAccess access)
    : url_(access.url), plant_(access.url.topic),
      client_(std::move(access), WatchClientId("board"), true,
              {.will = nullptr,
               .connected =
                   [this] {
                       bool all = true;
                       for (const std::string &filter : BoardSubscriptions(url_.topic))
                           all = client_.Subscribe(filter) && all;
                       plant_.Subscribed(all);
                   },
               .ended = nullptr,
               .status = [this](bool up, const std::string &text) { plant_.Connection(up, text); },
               .message = [this](const std::string &t, const std::string &p) { plant_.Take(t, p); },
               .tick = nullptr}) {}

PlantWatcher::~PlantWatcher() {
    Stop();
}

bool PlantWatcher::Start(std::string *error) {
    return client_.Start(error);
}

void PlantWatcher::Stop() {
    client_.Stop();
}

} // namespace varnik::bus

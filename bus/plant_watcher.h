// Watching every sensor under a board's root on the broker: one connection,
// kept up as the other viewers' is, subscribed to the topics a board shows,
// each message taken into the plant.
#pragma once

#include "bus/client.h"
#include "bus/plant.h"

#include <string>

namespace varnik::bus {

class PlantWatcher {
  public:
    // The sensors under access.url.topic, as ResolveBoardAccess makes it.
    explicit PlantWatcher(BusAccess access);
    ~PlantWatcher();
    // False, with *error, when the access options are refused.
    bool Start(std::string *error);
    void Stop();

    const Plant &Sensors() const { return plant_; }
    const BusUrl &Url() const { return url_; }

  private:
    BusUrl url_;
    Plant plant_;
    BusClient client_; // last: stopped before the plant it feeds goes
};

} // namespace varnik::bus

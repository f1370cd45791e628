// A sensor on another machine, watched on the plant bus: its readings kept as
// they come, as the live history keeps the local sensor's, with its state and
// the broker's connection in words. A missed readings message is a seam the
// chart does not join across. A reading timed more than an hour after this
// computer's clock is left out and counted: kept, it would push the whole
// day before it out of the 24 hours kept.
#pragma once

#include "bus/watcher.h"
#include "spc/trend_set.h"

#include <memory>
#include <string>

namespace varnik::trends {

struct RemoteInbox; // what the MQTT library's thread hands over

// The user, password file and TLS files for the sensors opened from now on
// (varnik-scope's --mqtt-* options); a URL's own user goes before none.
void SetRemoteAccess(bus::BusAccess access);
// Those set, for every viewer of the bus the program opens.
const bus::BusAccess &RemoteAccess();

class RemoteHistory {
  public:
    // Watches the sensor at `url` (mqtt://host[:port]/PREFIX/NAME);
    // `arrived` runs in the GUI thread after something came, to Take() it.
    RemoteHistory(bus::BusAccess access, void (*arrived)());
    ~RemoteHistory();
    // False, with *error, when the URL or the access is refused.
    static std::unique_ptr<RemoteHistory> Open(const std::string &url, void (*arrived)(),
                                               std::string *error);

    spc::TrendSet &Set() { return set_; }
    // Moves what came in the MQTT library's thread into the set and the
    // texts; GUI thread only. False when nothing came.
    bool Take();
    // The source line: "BUS mqtt://host:1883/varnik/v1/site/line1: sensor
    // online since ...: IDENT on /dev/ttyUSB0, connected to ...; 1,234
    // readings since ...". While the broker is lost the sensor's state is
    // told as the last known, not as offline.
    std::string SourceText() const;
    // The sensor in short, for an exported image: "BUS: IDENT on PORT at URL".
    std::string SourceName() const;

  private:
    std::string url_;
    spc::TrendSet set_;
    std::string sensor_ = "no state yet";
    std::string connection_ = "connecting";
    bool brokerLost_ = false;
    bus::WatchCounts counts_;
    long long ahead_ = 0; // readings left out for a time ahead of the clock
    std::shared_ptr<RemoteInbox> inbox_;
    bus::Watcher watcher_;
};

} // namespace varnik::trends

// The active alarms of one sensor's live rules: one per channel and rule
// while it is active, however often its rule fires, so that a shift held
// for hours is one alarm, not one a subgroup. An alarm clears after a
// number of subgroups in a row in which its rule did not fire on its
// channel. Raising and clearing are the sensor's events "alarm" and
// "alarm-cleared".
#pragma once

#include "bus/alarm_payloads.h"
#include "monitor/sink.h"

#include <string>
#include <vector>

namespace varnik::monitor {

class AlarmBook {
  public:
    // A rule that fired on a channel in a subgroup: as the alarms topic
    // names it, and the event's detail after "X beyond 3 sigma: ".
    struct Fired {
        std::string channel, rule;
        double value, low, high;
        std::string detail;
    };

    AlarmBook(int clearAfter, Tell tell) : clearAfter_(clearAfter), tell_(std::move(tell)) {}

    // The rules one subgroup, closed at `when`, fired; true when the active
    // alarms changed: one raised or cleared, or a value of one.
    bool Subgroup(const std::vector<Fired> &fired, WallTime when);
    // Clears every active alarm for a reason ("the rules pause"); true
    // when there was one.
    bool ClearAll(WallTime when, const std::string &why);
    std::vector<bus::Alarm> Active() const;

  private:
    struct Entry {
        bus::Alarm alarm;
        int quiet = 0; // subgroups in a row it did not fire
    };
    void Clear(const Entry &entry, WallTime when, const std::string &why);

    const int clearAfter_;
    const Tell tell_;
    std::vector<Entry> active_; // in the order they were raised
};

// "45 s", "7 min 12 s", "3 h 5 min".
std::string DurationText(std::chrono::system_clock::duration span);

} // namespace varnik::monitor

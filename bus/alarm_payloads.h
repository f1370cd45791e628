// The alarms of a sensor's live control charts and the baseline they are
// checked against, as messages on the plant bus. Both topics are retained,
// so that a board that starts late sees what is active now and can draw the
// limits. Like every payload they carry "epoch" and "seq" (payloads.h).
#pragma once

#include "bus/payloads.h"

#include <optional>
#include <string>
#include <vector>

namespace varnik::bus {

// One rule that fires on one channel. channel: "R", "G", "B", "X", "Y",
// "INT", or "CNo" for a colour number's share; rule: the rule's name as the
// trends window shows it ("beyond 3 sigma", "run of 8", "EWMA", ...), or for
// C-No "share of none" or "share of colour N". value: the subgroup's mean
// (for C-No the share, 0 to 1) when it last fired; low and high: the limits
// it was checked against.
struct Alarm {
    std::string channel;
    std::string rule;
    Clock::time_point since{};
    double value = 0, low = 0, high = 0;
};

// What the rules of a sensor say now. checking: a baseline is applied;
// stale: the sensor's parameter set is not the baseline's, so the rules
// pause, `changed` naming the words that differ ("row 2 CTO"); none: no
// baseline is configured.
enum class RulesState { Checking, Stale, None };

struct AlarmStatus {
    Clock::time_point time{};
    RulesState rules = RulesState::None;
    std::string baseline;             // the baseline file's name, empty with none
    std::vector<std::string> changed; // stale: the words that differ
    std::vector<Alarm> active;
};

// {..,"time":"...","rules":"checking","baseline":"line1.baseline","changed":[],
//  "active":[{"channel":"X","rule":"beyond 3 sigma","since":"...","value":1342.5,
//  "low":1290.1,"high":1335.7}]}
std::string AlarmsPayload(Stamp stamp, const AlarmStatus &status);
struct AlarmsMessage {
    Stamp stamp;
    AlarmStatus status;
};
// None for a payload that is not such a message; an alarm entry that is not
// whole is left out.
std::optional<AlarmsMessage> ParseAlarmsPayload(const std::string &payload);

// The baseline a monitor checks a sensor against: the baseline file's name
// and its whole text, as the file holds it.
// {..,"time":"...","file":"line1.baseline","text":"..."}
struct BaselineMessage {
    Stamp stamp;
    Clock::time_point time{};
    std::string file;
    std::string text;
};
std::string BaselinePayload(const BaselineMessage &message);
std::optional<BaselineMessage> ParseBaselinePayload(const std::string &payload);

// "checking", "stale", "none"
const char *RulesWord(RulesState state);

} // namespace varnik::bus

// The alarms and baseline messages, written and read with Qt Core's JSON.
#include "bus/alarm_payloads.h"

#include "bus/json.h"

#include <QJsonArray>
#include <QJsonObject>
#include <cmath>

namespace varnik::bus {

using namespace json;

namespace {

// RulesOf reads back only the states listed here, so one added to the enum needs an entry here and
// a case in RulesWord.
constexpr RulesState States[] = {RulesState::Checking, RulesState::Stale, RulesState::None};

QJsonObject AlarmObject(const Alarm &alarm) {
    return {{"channel", QString::fromStdString(alarm.channel)},
            {"rule", QString::fromStdString(alarm.rule)},
            {"since", Utc(alarm.since)},
            {"value", alarm.value},
            {"low", alarm.low},
            {"high", alarm.high}};
}

// A missing key, a string or null is not a double and gives none. Qt writes an infinite or NaN
// number as null, so such a value does not survive the trip either.
std::optional<double> Number(const QJsonValue &value) {
    if (!value.isDouble() || !std::isfinite(value.toDouble())) return std::nullopt;
    return value.toDouble();
}

std::optional<Alarm> AlarmOf(const QJsonValue &value) {
    // Anything but an object becomes an empty one here, whose missing fields then fail the test
    // below.
    const QJsonObject o = value.toObject();
    const auto since = ParseUtcText(o["since"].toString().toStdString());
    const auto v = Number(o["value"]), low = Number(o["low"]), high = Number(o["high"]);
    if (!o["channel"].isString() || !o["rule"].isString() || !since || !v || !low || !high)
        return std::nullopt;
    return Alarm{o["channel"].toString().toStdString(),
                 o["rule"].toString().toStdString(),
                 *since,
                 *v,
                 *low,
                 *high};
}

std::optional<RulesState> RulesOf(const QJsonValue &value) {
    // The words come from RulesWord, so that writing and reading cannot drift apart. A value that
    // is no string reads as "", which matches none of them.
    for (RulesState s : States)
        if (value.toString() == RulesWord(s)) return s;
    return std::nullopt;
}

} // namespace

const char *RulesWord(RulesState state) {
    switch (state) {
    case RulesState::Checking: return "checking";
    case RulesState::Stale: return "stale";
    // Takes None and any value outside the enum, so the result is never null.
    default: return "none";
    }
}

std::string AlarmsPayload(Stamp stamp, const AlarmStatus &status) {
    QJsonArray changed, active;
    for (const std::string &word : status.changed)
        changed.append(QString::fromStdString(word));
    for (const Alarm &alarm : status.active)
        active.append(AlarmObject(alarm));
    // Starts from the object that already holds "epoch" and "seq"; the message's own fields are
    // added to it.
    QJsonObject object = Sequenced(stamp);
    object["time"] = Utc(status.time);
    object["rules"] = RulesWord(status.rules);
    object["baseline"] = QString::fromStdString(status.baseline);
    object["changed"] = changed;
    object["active"] = active;
    return Compact(object);
}

std::optional<AlarmsMessage> ParseAlarmsPayload(const std::string &payload) {
    const auto object = ObjectOf(payload);
    if (!object) return std::nullopt;
    const auto stamp = StampOf(*object);
    const auto time = ParseUtcText((*object)["time"].toString().toStdString());
    const auto rules = RulesOf((*object)["rules"]);
    // These three make or break the message. The other fields are read leniently: a missing
    // "baseline" becomes an empty name, and a missing or mistyped array an empty list.
    if (!stamp || !time || !rules) return std::nullopt;
    AlarmsMessage message{*stamp,
                          {.time = *time,
                           .rules = *rules,
                           .baseline = (*object)["baseline"].toString().toStdString(),
                           .changed = {},
                           .active = {}}};
    for (const QJsonValue &word : (*object)["changed"].toArray())
        if (word.isString()) message.status.changed.push_back(word.toString().toStdString());
    // Each entry stands alone: of three alarms with one lacking "high", the other two are kept in
    // their order.
    for (const QJsonValue &entry : (*object)["active"].toArray())
        if (auto alarm = AlarmOf(entry)) message.status.active.push_back(std::move(*alarm));
    return message;
}

std::string BaselinePayload(const BaselineMessage &message) {
    QJsonObject object = Sequenced(message.stamp);
    object["time"] = Utc(message.time);
    object["file"] = QString::fromStdString(message.file);
    object["text"] = QString::fromStdString(message.text);
    return Compact(object);
}

std::optional<BaselineMessage> ParseBaselinePayload(const std::string &payload) {
    const auto object = ObjectOf(payload);
    if (!object) return std::nullopt;
    const auto stamp = StampOf(*object);
    const auto time = ParseUtcText((*object)["time"].toString().toStdString());
    // The text must be there as a string, though it may be empty; a missing "file" only leaves the
    // name empty.
    if (!stamp || !time || !(*object)["text"].isString()) return std::nullopt;
    return BaselineMessage{*stamp, *time, (*object)["file"].toString().toStdString(),
                           (*object)["text"].toString().toStdString()};
}

} // namespace varnik::bus

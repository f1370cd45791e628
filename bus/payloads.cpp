// The bus's JSON, written and read with Qt Core's JSON classes.
#include "bus/payloads.h"

#include "bus/json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace varnik::bus {

using namespace json;

namespace {

constexpr const char *ChannelNames[Channels] = {"R", "G", "B", "X", "Y", "INT"};

QJsonObject ChannelObject(const ChannelStats &s) {
    return {{"mean", s.mean}, {"sd", s.sd}, {"min", s.min}, {"max", s.max}};
}

std::optional<BusReading> ReadingOf(const QJsonArray &row) {
    // A row is the time and seven values, so any other length is refused before an index is used.
    if (row.size() != 8) return std::nullopt;
    const auto when = ParseUtcText(row[0].toString().toStdString());
    if (!when) return std::nullopt;
    BusReading reading{*when, {}};
    for (int i = 0; i < 7; ++i) {
        // A missing or non-number entry becomes -1 and fails the range test, which also comes
        // before the cast so that the int can hold v. 12.5 differs from its cast 12 and refuses
        // the whole row.
        const double v = row[i + 1].toDouble(-1);
        if (v < 0 || v > 65535 || v != static_cast<int>(v)) return std::nullopt;
        reading.values[i] = static_cast<uint16_t>(v);
    }
    return reading;
}

} // namespace

std::string UtcText(Clock::time_point when) {
    // Seconds and milliseconds are both taken from the time already cut to milliseconds, so they
    // belong together: 9.1259 s gives 09 and 125, never rounded up.
    const auto ms = std::chrono::floor<std::chrono::milliseconds>(when);
    const std::time_t seconds = Clock::to_time_t(std::chrono::floor<std::chrono::seconds>(ms));
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                  static_cast<int>(ms.time_since_epoch().count() % 1000));
    return text;
}

std::optional<Clock::time_point> ParseUtcText(std::string_view text) {
    std::tm utc{};
    int ms = 0, used = 0;
    // sscanf needs a terminating zero, which a string_view need not have.
    const std::string copy(text);
    // sscanf's count leaves out %n and does not show whether the final Z matched; used stays 0
    // unless it did, and 24 means the text was read to its end. Second 60 passes as a leap second,
    // which timegm carries into the next minute.
    if (text.size() != 24 ||
        std::sscanf(copy.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d.%3dZ%n", &utc.tm_year, &utc.tm_mon,
                    &utc.tm_mday, &utc.tm_hour, &utc.tm_min, &utc.tm_sec, &ms, &used) != 7 ||
        used != 24 || utc.tm_mon < 1 || utc.tm_mon > 12 || utc.tm_mday < 1 || utc.tm_mday > 31 ||
        utc.tm_hour > 23 || utc.tm_min > 59 || utc.tm_sec > 60 || ms < 0)
        return std::nullopt;
    // tm counts years from 1900 and months from 0, so 2024-03 becomes 124 and 2. timegm reads the
    // fields as UTC, where mktime would apply the local time zone.
    utc.tm_year -= 1900;
    utc.tm_mon -= 1;
    return Clock::from_time_t(timegm(&utc)) + std::chrono::milliseconds(ms);
}

const char *StateWord(SensorState state) {
    switch (state) {
    case SensorState::Online: return "online";
    case SensorState::Lost: return "lost";
    default: return "offline";
    }
}

std::string ReadingsPayload(Stamp seq, const std::vector<BusReading> &readings) {
    QJsonArray rows;
    for (const BusReading &r : readings) {
        // The time goes first and the seven values follow in the order of RowValues, the eight
        // entries ReadingOf expects.
        QJsonArray row{Utc(r.when)};
        for (uint16_t v : r.values)
            row.append(v);
        rows.append(row);
    }
    QJsonObject object = Sequenced(seq);
    object["readings"] = rows;
    return Compact(object);
}

std::string StatePayload(Stamp seq, const BusState &state) {
    QJsonObject object = Sequenced(seq);
    object["state"] = StateWord(state.state);
    object["ident"] = QString::fromStdString(state.ident);
    object["port"] = QString::fromStdString(state.port);
    // A field without a value is left out, and ParseStatePayload reads its absence as none, empty
    // or false.
    if (state.since) object["since"] = Utc(*state.since);
    if (!state.detail.empty()) object["detail"] = QString::fromStdString(state.detail);
    if (state.will) object["will"] = true;
    return Compact(object);
}

std::string ParametersPayload(Stamp seq, Clock::time_point when, const std::string &ident,
                              const std::vector<uint16_t> &words, const std::vector<int> &changed) {
    QJsonArray values, numbers;
    for (uint16_t w : words)
        values.append(w);
    for (int n : changed)
        numbers.append(n);
    QJsonObject object = Sequenced(seq);
    object["time"] = Utc(when);
    object["ident"] = QString::fromStdString(ident);
    object["words"] = values;
    object["changed"] = numbers;
    return Compact(object);
}

std::string EventPayload(Stamp seq, Clock::time_point when, const std::string &event,
                         const std::string &detail) {
    QJsonObject object = Sequenced(seq);
    object["time"] = Utc(when);
    object["event"] = QString::fromStdString(event);
    object["detail"] = QString::fromStdString(detail);
    return Compact(object);
}

std::string StatsPayload(Stamp seq, const StatsSummary &stats) {
    QJsonObject channels, shares;
    for (int c = 0; c < Channels; ++c)
        channels[ChannelNames[c]] = ChannelObject(stats.channels[c]);
    // At least 1, so an empty minute never divides by zero. 570 of 600 readings give a share of
    // 0.95.
    const double count = static_cast<double>(std::max(stats.count, 1LL));
    for (int row = 0; row < ColourRows; ++row)
        if (stats.colours[row] > 0) shares[QString::number(row)] = stats.colours[row] / count;
    if (stats.none > 0) shares["none"] = stats.none / count;
    QJsonObject object = Sequenced(seq);
    object["from"] = Utc(stats.from);
    object["to"] = Utc(stats.to);
    object["count"] = stats.count;
    // Without readings the channels hold only zeros, which would pass for measured values.
    if (stats.count > 0) object["channels"] = channels;
    object["cno"] = shares;
    object["longest_none"] = stats.longestNone;
    return Compact(object);
}

std::string HealthPayload(Stamp seq, const Health &health) {
    QJsonObject object = Sequenced(seq);
    object["time"] = Utc(health.time);
    // Two decimals are kept: 9.9833 * 100 rounds to 998 and gives 9.98.
    object["rows_per_s"] = std::round(health.rowsPerSecond * 100) / 100;
    if (health.lastReading) object["last_reading"] = Utc(*health.lastReading);
    object["lost_today_s"] = std::round(health.lostTodaySeconds * 10) / 10;
    // QJsonValue takes signed 64-bit integers but no unsigned ones, hence the casts.
    object["spool_bytes"] = static_cast<qint64>(health.spoolBytes);
    object["spool_bound"] = static_cast<qint64>(health.spoolBound);
    object["dropped"] = health.dropped;
    return Compact(object);
}

std::optional<ReadingsMessage> ParseReadingsPayload(const std::string &payload) {
    const auto object = ObjectOf(payload);
    if (!object || !(*object)["readings"].isArray()) return std::nullopt;
    const auto stamp = StampOf(*object);
    if (!stamp) return std::nullopt;
    ReadingsMessage message{*stamp, {}};
    // An entry that is no array turns into an empty one and fails ReadingOf's length test. Bad
    // rows are dropped singly, so a message may come back with no readings but still with its
    // stamp, which the sequence check needs.
    for (const QJsonValue &row : (*object)["readings"].toArray())
        if (auto reading = ReadingOf(row.toArray())) message.readings.push_back(*reading);
    return message;
}

std::optional<StateMessage> ParseStatePayload(const std::string &payload) {
    const auto object = ObjectOf(payload);
    if (!object || !(*object)["state"].isString()) return std::nullopt;
    const auto stamp = StampOf(*object);
    if (!stamp) return std::nullopt;
    StateMessage message{*stamp, {}};
    BusState &state = message.state;
    const QString word = (*object)["state"].toString();
    // Any word but these two reads as offline, so an unknown state is not taken for a live sensor.
    state.state = word == "online" ? SensorState::Online
                  : word == "lost" ? SensorState::Lost
                                   : SensorState::Offline;
    state.ident = (*object)["ident"].toString().toStdString();
    state.port = (*object)["port"].toString().toStdString();
    // A missing or malformed time gives none and does not refuse the message.
    state.since = ParseUtcText((*object)["since"].toString().toStdString());
    state.detail = (*object)["detail"].toString().toStdString();
    state.will = (*object)["will"].toBool();
    return message;
}

std::optional<HealthMessage> ParseHealthPayload(const std::string &payload) {
    const auto object = ObjectOf(payload);
    if (!object) return std::nullopt;
    const auto stamp = StampOf(*object);
    const auto time = ParseUtcText((*object)["time"].toString().toStdString());
    const double rate = (*object)["rows_per_s"].toDouble(-1);
    // Stamp, time and rate are required: a missing rate was read as -1 and fails here. The negated
    // test also refuses NaN, for which both comparisons would fail.
    if (!stamp || !time || !(rate >= 0 && std::isfinite(rate))) return std::nullopt;
    HealthMessage message{*stamp, {}};
    Health &h = message.health;
    h.time = *time;
    h.rowsPerSecond = rate;
    h.lastReading = ParseUtcText((*object)["last_reading"].toString().toStdString());
    h.lostTodaySeconds = std::max(0.0, (*object)["lost_today_s"].toDouble());
    // Negative numbers become 0 before the cast, as -1 would turn into the largest uint64_t.
    h.spoolBytes = static_cast<uint64_t>(std::max<qint64>(0, (*object)["spool_bytes"].toInteger()));
    h.spoolBound = static_cast<uint64_t>(std::max<qint64>(0, (*object)["spool_bound"].toInteger()));
    h.dropped = std::max<qint64>(0, (*object)["dropped"].toInteger());
    return message;
}

} // namespace varnik::bus

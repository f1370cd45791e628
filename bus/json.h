// What every payload's JSON shares: the stamp, the time and the parsing of a
// message within the size bound. For the payload files of bus/ only.
#pragma once

#include "bus/payloads.h"

#include <QJsonObject>
#include <optional>
#include <string>

namespace varnik::bus::json {

std::string Compact(const QJsonObject &object);
// An object that begins with the stamp's "epoch" and "seq".
QJsonObject Sequenced(Stamp stamp);
// The stamp of a message; none without a valid seq. A message without an
// epoch counts in epoch 0.
std::optional<Stamp> StampOf(const QJsonObject &object);
QString Utc(Clock::time_point when);
// The JSON object of a payload; none for one larger than MaxMessageBytes or
// that is no object.
std::optional<QJsonObject> ObjectOf(const std::string &payload);

} // namespace varnik::bus::json

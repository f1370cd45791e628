// What every payload's JSON shares.
#include "bus/json.h"

#include <QJsonDocument>
#include <QJsonValue>
#include <cmath>

namespace varnik::bus::json {

namespace {

// A whole number from 0 (epoch) or 1 (seq) to MaxSeq; none for anything else.
std::optional<uint64_t> Counter(const QJsonValue &value, double least) {
    if (!value.isDouble()) return std::nullopt;
    const double v = value.toDouble();
    // The range is checked before the cast, which is undefined for a double that does not fit.
    // Written as a negation, the test also refuses NaN; floor refuses fractions such as 1.5.
    if (!(v >= least && v <= static_cast<double>(MaxSeq)) || v != std::floor(v))
        return std::nullopt;
    return static_cast<uint64_t>(v);
}

} // namespace

std::string Compact(const QJsonObject &object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

QJsonObject Sequenced(Stamp stamp) {
    return {{"epoch", static_cast<qint64>(stamp.epoch)}, {"seq", static_cast<qint64>(stamp.seq)}};
}

std::optional<Stamp> StampOf(const QJsonObject &object) {
    const auto seq = Counter(object["seq"], 1);
    // A missing epoch counts as 0, but one that is present and malformed refuses the stamp. A
    // missing seq always does.
    const auto epoch = object.contains("epoch") ? Counter(object["epoch"], 0) : uint64_t{0};
    if (!seq || !epoch) return std::nullopt;
    return Stamp{*epoch, *seq};
}

QString Utc(Clock::time_point when) {
    return QString::fromStdString(UtcText(when));
}

std::optional<QJsonObject> ObjectOf(const std::string &payload) {
    if (payload.size() > MaxMessageBytes) return std::nullopt;
    // The bytes are not copied, so payload must stay alive and unchanged while they are parsed.
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromRawData(payload.data(), payload.size()));
    // Malformed or empty text gives a null document, which fails here just as an array does.
    if (!document.isObject()) return std::nullopt;
    return document.object();
}

} // namespace varnik::bus::json

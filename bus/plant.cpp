// The sensors under a board's root: each message parsed outside the lock,
// then taken into its sensor's summary under it.
#include "bus/plant.h"

#include <variant>

namespace varnik::bus {

namespace {

// Readings timed further ahead of this computer's clock are left out: one
// wild time would move the last minute past every reading after it.
constexpr auto LongestAhead = std::chrono::hours(1);

using Parsed = std::variant<std::monostate, ReadingsMessage, StateMessage, HealthMessage,
                            AlarmsMessage, BaselineMessage>;

Parsed Parse(BoardTopic topic, const std::string &payload) {
    // Each parser returns an optional of its own type; this makes it one variant, with an empty
    // optional becoming monostate, which Take counts as refused.
    auto into = [](auto message) -> Parsed {
        if (message) return std::move(*message);
        return {};
    };
    switch (topic) {
    case BoardTopic::Readings: return into(ParseReadingsPayload(payload));
    case BoardTopic::State: return into(ParseStatePayload(payload));
    case BoardTopic::Health: return into(ParseHealthPayload(payload));
    case BoardTopic::Alarms: return into(ParseAlarmsPayload(payload));
    case BoardTopic::Baseline:
        // 65536 + 4096 = 69632 bytes, far below MaxMessageBytes, so an oversized baseline is
        // turned away before the JSON is parsed. Take measures the parsed text once more.
        if (payload.size() > MaxBaselineText + 4096) return {}; // its text is bounded
        return into(ParseBaselinePayload(payload));
    }
    return {};
}

void Clip(std::string *text) {
    if (text->size() > MaxKeptText) text->resize(MaxKeptText);
}

void ClipState(BusState *state) {
    Clip(&state->ident);
    Clip(&state->port);
    Clip(&state->detail);
}

// Keeps the alarms and words a sensor keeps at most; the number of alarms
// left out.
size_t ClipAlarms(AlarmStatus *status) {
    Clip(&status->baseline);
    if (status->changed.size() > MaxKeptWords) status->changed.resize(MaxKeptWords);
    for (std::string &word : status->changed)
        Clip(&word);
    // With 70 active alarms, more is 6 and 64 stay; the subtraction is guarded because size_t
    // would wrap below zero.
    const size_t more =
        status->active.size() > MaxKeptAlarms ? status->active.size() - MaxKeptAlarms : 0;
    status->active.resize(status->active.size() - more);
    for (Alarm &alarm : status->active) {
        Clip(&alarm.channel);
        Clip(&alarm.rule);
    }
    return more;
}

} // namespace

bool Plant::KeyOrder::operator()(const Key &a, const Key &b) const {
    const auto &[siteA, nameA, inRootA] = a;
    const auto &[siteB, nameB, inRootB] = b;
    if (siteA != siteB) return NaturalLess(siteA, siteB);
    if (nameA != nameB) return NaturalLess(nameA, nameB);
    // The flag is part of the key, so the same site and name found in both topic forms are two
    // sensors, the one with false first.
    return inRootA < inRootB;
}

void Plant::Take(const std::string &topic, const std::string &payload) {
    const std::optional<SensorTopic> sensor = SplitSensorTopic(root_, topic);
    Parsed parsed;
    if (sensor && payload.size() <= MaxMessageBytes) parsed = Parse(sensor->topic, payload);
    if (auto *baseline = std::get_if<BaselineMessage>(&parsed);
        baseline && baseline->text.size() > MaxBaselineText)
        parsed = {};
    std::lock_guard lock(mutex_);
    // Parsing happens only with a sensor topic, so past this line *sensor holds a value.
    if (std::holds_alternative<std::monostate>(parsed)) return Refuse(sensor);
    Tracked *t = Find(*sensor);
    if (!t) return;
    SensorSummary &s = t->summary;
    // Set before the sequence checks, so even a message that is not newer shows the sensor was
    // heard; TakeReadings and TakeState reuse this time.
    s.heard = std::chrono::steady_clock::now();
    if (auto *readings = std::get_if<ReadingsMessage>(&parsed)) {
        TakeReadings(*t, *readings);
    } else if (auto *state = std::get_if<StateMessage>(&parsed)) {
        // An early return leaves both versions as they were. Readings have no such return here, so
        // a repeat raises them too.
        if (!Newer(t->state, state->stamp)) return;
        TakeState(*t, std::move(state->state));
    } else if (auto *health = std::get_if<HealthMessage>(&parsed)) {
        if (!Newer(t->health, health->stamp)) return;
        s.health = health->health;
    } else if (auto *alarms = std::get_if<AlarmsMessage>(&parsed)) {
        if (!Newer(t->alarms, alarms->stamp)) return;
        // Clipping works on the message in place and so must come before the move.
        s.moreAlarms = ClipAlarms(&alarms->status);
        s.alarms = std::move(alarms->status);
    } else if (auto *baseline = std::get_if<BaselineMessage>(&parsed)) {
        if (!Newer(t->baseline, baseline->stamp)) return;
        Clip(&baseline->file);
        s.baseline = std::make_shared<const BaselineMessage>(std::move(*baseline));
    }
    ++s.version;
    ++version_;
}

void Plant::TakeReadings(Tracked &t, const ReadingsMessage &message) {
    SensorSummary &s = t.summary;
    // Check raises the checker's own totals, and the difference goes to the summary: a Missed that
    // goes from 3 to 5 adds 2.
    const long long missed = t.readings.Missed(), repeated = t.readings.Repeated();
    const bool repeat = t.readings.Check(message.stamp) == SeqVerdict::Repeat;
    s.counts.missed += t.readings.Missed() - missed;
    s.counts.repeated += t.readings.Repeated() - repeated;
    if (repeat) return;
    const Clock::time_point latest = Clock::now() + LongestAhead;
    for (const BusReading &r : message.readings) {
        if (r.when > latest) {
            ++s.ahead;
            continue;
        }
        s.window.Add(r);
        // An older reading still enters the window but does not replace the newest; of two with
        // the same time the later in the message wins.
        if (!s.last || r.when >= s.last->when) s.last = r;
        s.read = s.heard;
    }
}

void Plant::TakeState(Tracked &t, BusState state) {
    ClipState(&state);
    SensorSummary &s = t.summary;
    // A real state ends any doubt. The first will saves the state it replaces; a further will
    // finds s.state already a will and leaves the saved state and its time alone.
    if (!state.will)
        t.beforeWill.reset();
    else if (s.state && !s.state->will) {
        t.beforeWill = *s.state;
        t.willCame = s.heard;
    }
    s.state = std::move(state);
}

// Called under the lock as the broker is lost.
void Plant::DoubtWills() {
    const SteadyTime now = std::chrono::steady_clock::now();
    for (auto &[key, t] : sensors_) {
        // Five seconds exactly still counts as doubtful. A will with no real state before it has
        // nothing to go back to.
        if (!t.beforeWill || now - t.willCame > WillDoubt) continue;
        // The exchange empties beforeWill, so a later loss cannot bring the same state back again.
        t.summary.state = std::exchange(t.beforeWill, std::nullopt);
        t.state = SequenceCheck{};
        ++t.summary.version;
    }
}

bool Plant::Newer(SequenceCheck &check, Stamp stamp) {
    const SeqVerdict verdict = check.Check(stamp);
    return verdict == SeqVerdict::First || verdict == SeqVerdict::InOrder ||
           verdict == SeqVerdict::Wild;
}

// Counted on the sensor when it is one shown; a message that is no
// sensor's makes no tile.
void Plant::Refuse(const std::optional<SensorTopic> &topic) {
    auto it = topic ? sensors_.find({topic->site, topic->name, topic->siteInRoot}) : sensors_.end();
    if (it != sensors_.end()) {
        ++it->second.summary.counts.refused;
        ++it->second.summary.version;
    } else {
        ++status_.refused;
    }
    ++version_;
}

Plant::Tracked *Plant::Find(const SensorTopic &topic) {
    const Key key{topic.site, topic.name, topic.siteInRoot};
    if (auto it = sensors_.find(key); it != sensors_.end()) return &it->second;
    // Sensors are never removed, so the limit covers all found since the plant was made; known
    // ones are still served once it is reached.
    if (sensors_.size() >= MaxBoardSensors) {
        ++status_.leftOut;
        return nullptr;
    }
    Tracked &t = sensors_[key];
    t.summary.site = topic.site;
    t.summary.name = topic.name;
    t.summary.siteInRoot = topic.siteInRoot;
    status_.sensors = sensors_.size();
    return &t;
}

void Plant::Connection(bool connected, const std::string &text) {
    std::lock_guard lock(mutex_);
    // Judged against the status before it is overwritten below: only the change from connected to
    // lost sets the time, and further reports of a failed connection leave lostSince as it was.
    if (!connected && status_.connected) {
        status_.lostSince = Clock::now();
        DoubtWills();
    }
    if (connected) status_.lostSince.reset();
    status_.connected = connected;
    if (!connected) status_.subscribed = false;
    status_.connection = text;
    ++version_;
}

void Plant::Subscribed(bool all) {
    std::lock_guard lock(mutex_);
    status_.subscribed = all;
    ++version_;
}

PlantStatus Plant::Status() const {
    std::lock_guard lock(mutex_);
    return status_;
}

uint64_t Plant::Version() const {
    std::lock_guard lock(mutex_);
    return version_;
}

void Plant::ForEach(const std::function<void(const SensorSummary &)> &visit) const {
    std::lock_guard lock(mutex_);
    for (const auto &[key, t] : sensors_)
        visit(t.summary);
}

} // namespace varnik::bus

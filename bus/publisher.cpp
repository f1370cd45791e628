// The publisher's thread turns readings into batches and minutes into
// statistics, keeps every message in the spool, and hands the spool's
// messages to the connection in order, a window at a time.
#include "bus/publisher.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

namespace varnik::bus {

namespace {

constexpr size_t MaxBatch = 2000; // readings a message at most, some 120 kB
constexpr size_t Window = 64;     // messages handed and not yet taken at most

// The first multiple of `period` since the epoch after `now`.
Clock::time_point NextBoundary(Clock::time_point now, std::chrono::milliseconds period) {
    const auto since =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch());
    return Clock::time_point((since / period + 1) * period);
}

// "100 MB"
std::string BoundText(uint64_t bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%g MB", static_cast<double>(bytes) / (1 << 20));
    return text;
}

std::string DroppedText(const Dropped &dropped, uint64_t bufferBytes) {
    std::string text = "spool of " + BoundText(bufferBytes) +
                       " was full: " + std::to_string(dropped.readings) + " readings dropped";
    if (dropped.firstSeq != 0)
        text += " (readings messages " + std::to_string(dropped.firstSeq) + " to " +
                std::to_string(dropped.lastSeq) + ")";
    return text;
}

} // namespace

std::string TopicRoot(const std::string &site, const std::string &name) {
    return "varnik/v1/" + site + "/" + name;
}

Publisher::Publisher(PublisherOptions options, Report report)
    : options_(std::move(options)), report_(std::move(report)),
      client_(options_.access, options_.root, false,
              {.will = [this] { return Will(); },
               .connected = [this] { Connected(); },
               .status = [this](bool, const std::string &text) { report_("bus", text); },
               .message = nullptr,
               .tick = [this] { return Tick(); }}) {}

Publisher::~Publisher() {
    Stop();
}

bool Publisher::Start(const std::string &ident, const std::string &port, std::string *error) {
    std::lock_guard lock(mutex_);
    if (!spool_.Open(options_.spoolFolder, options_.bufferBytes, error)) return false;
    const Clock::time_point now = Clock::now();
    state_ = {false, ident, port, now};
    batchEnd_ = NextBoundary(now, options_.batch);
    statsEnd_ = NextBoundary(now, options_.statsPeriod);
    stats_.Begin(now);
    return client_.Start(error);
}

void Publisher::Identified(const std::string &ident) {
    std::lock_guard lock(mutex_);
    if (ident == state_.ident || state_.since == Clock::time_point{}) return;
    state_.ident = ident;
    if (state_.online) Keep("state", 0, [this](uint64_t seq) { return StatePayload(seq, state_); });
}

void Publisher::Reading(const BusReading &reading) {
    std::lock_guard lock(mutex_);
    batch_.push_back(reading);
    stats_.Add(reading.values);
    if (batch_.size() >= MaxBatch) client_.Wake();
}

void Publisher::Parameters(Clock::time_point when, const std::string &ident,
                           const std::vector<uint16_t> &words, const std::vector<int> &changed) {
    std::lock_guard lock(mutex_);
    pending_.push_back([=, this] {
        Keep("parameters", 0,
             [&](uint64_t seq) { return ParametersPayload(seq, when, ident, words, changed); });
    });
    client_.Wake();
}

void Publisher::Event(Clock::time_point when, const std::string &event, const std::string &detail) {
    std::lock_guard lock(mutex_);
    pending_.push_back([=, this] {
        Keep("events", 0, [&](uint64_t seq) { return EventPayload(seq, when, event, detail); });
    });
    client_.Wake();
}

void Publisher::Stop(std::chrono::milliseconds drain) {
    {
        std::lock_guard lock(mutex_);
        if (state_.since == Clock::time_point{}) return; // not started, or stopped
        FlushPending();
        FlushBatch();
        FlushStats(Clock::now());
        state_.online = false;
        state_.since = Clock::now();
        Keep("state", 0, [this](uint64_t seq) { return StatePayload(seq, state_); });
        state_.since = {};
        TellDropped(true);
    }
    Say();
    client_.Wake();
    const auto until = std::chrono::steady_clock::now() + drain;
    while (Waiting() > 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    client_.Stop();
}

size_t Publisher::Waiting() {
    std::lock_guard lock(mutex_);
    return spool_.Size();
}

// The batch and the minute that are due become messages.
void Publisher::Collect(Clock::time_point now) {
    FlushPending();
    if (now >= batchEnd_ || batch_.size() >= MaxBatch) FlushBatch();
    if (now >= batchEnd_) batchEnd_ = NextBoundary(now, options_.batch);
    if (now >= statsEnd_) {
        FlushStats(statsEnd_);
        statsEnd_ = NextBoundary(now, options_.statsPeriod);
    }
}

// Once stopped, only what waits is handed on. The next tick is due at the
// end of the batch, or at once for what Reading, Parameters and Event wake.
std::chrono::milliseconds Publisher::Tick() {
    auto next = std::chrono::milliseconds(1000);
    {
        std::lock_guard lock(mutex_);
        const Clock::time_point now = Clock::now();
        if (state_.since != Clock::time_point{}) {
            Collect(now);
            next =
                std::chrono::ceil<std::chrono::milliseconds>(std::min(batchEnd_, statsEnd_) - now);
        }
        TellDropped(false);
    }
    Say();
    Hand();
    return next;
}

std::optional<mqtt::will_options> Publisher::Will() {
    std::lock_guard lock(mutex_);
    BusState offline = state_;
    offline.online = false;
    offline.since = Clock::now();
    return mqtt::will_options(options_.root + "/state",
                              StatePayload(spool_.TakeSeq("state"), offline), 1, true);
}

// A new connection: what the last one had and the broker did not take is
// handed again (a message may so come twice; its seq tells), and the state
// goes online ahead of whatever waits.
void Publisher::Connected() {
    std::lock_guard lock(mutex_);
    handed_.clear();
    if (state_.since == Clock::time_point{}) return;
    state_.online = true;
    state_.since = Clock::now();
    Keep("state", 0, [this](uint64_t seq) { return StatePayload(seq, state_); });
}

void Publisher::Keep(const std::string &topic, long long readings,
                     const std::function<std::string(uint64_t seq)> &payload) {
    Spooled message{.topic = topic, .seq = spool_.TakeSeq(topic), .readings = readings};
    const bool dropping = dropped_.messages > 0;
    if (const int error = spool_.Put(message, payload(message.seq), &dropped_)) {
        said_.emplace_back(error == ENOSPC || error == EDQUOT ? "disk-full" : "write-failed",
                           "cannot keep a " + topic + " message in " + options_.spoolFolder + ": " +
                               std::strerror(error) + "; " + std::to_string(readings) +
                               " readings lost");
        return;
    }
    if (!dropping && dropped_.messages > 0)
        said_.emplace_back("dropped", "spool of " + BoundText(options_.bufferBytes) +
                                          " full: the oldest readings go first");
}

// Once the broker takes messages again, or at the end, what the full spool
// gave up is told.
void Publisher::TellDropped(bool atEnd) {
    if (dropped_.messages == 0 || !(atEnd || client_.Connected())) return;
    said_.emplace_back("dropped", DroppedText(dropped_, options_.bufferBytes));
    dropped_ = {};
}

void Publisher::Say() {
    std::vector<std::pair<std::string, std::string>> said;
    {
        std::lock_guard lock(mutex_);
        said.swap(said_);
    }
    for (const auto &[event, detail] : said)
        report_(event, detail);
}

void Publisher::FlushBatch() {
    if (batch_.empty()) return;
    std::vector<BusReading> batch;
    batch.swap(batch_);
    Keep("readings", static_cast<long long>(batch.size()),
         [&](uint64_t seq) { return ReadingsPayload(seq, batch); });
}

void Publisher::FlushStats(Clock::time_point end) {
    const StatsSummary summary = stats_.Summary(end);
    Keep("stats", 0, [&](uint64_t seq) { return StatsPayload(seq, summary); });
    stats_.Begin(end);
}

void Publisher::FlushPending() {
    std::vector<std::function<void()>> pending;
    pending.swap(pending_);
    for (const auto &keep : pending)
        keep();
}

void Publisher::Hand() {
    struct Handing {
        uint64_t order;
        std::string topic, payload;
    };
    std::vector<Handing> handing;
    {
        std::lock_guard lock(mutex_);
        if (!client_.Connected()) return;
        for (const Spooled &message : spool_.Waiting()) {
            if (handed_.size() >= Window) break;
            std::string payload;
            if (handed_.contains(message.order) || !spool_.Payload(message.order, &payload))
                continue;
            handed_.insert(message.order);
            handing.push_back({message.order, message.topic, std::move(payload)});
        }
    }
    for (const Handing &h : handing) {
        const bool retained = h.topic == "state" || h.topic == "parameters";
        void *context = reinterpret_cast<void *>(static_cast<uintptr_t>(h.order));
        if (client_.Publish(options_.root + "/" + h.topic, h.payload, retained, context, *this))
            continue;
        std::lock_guard lock(mutex_);
        handed_.erase(h.order);
    }
}

void Publisher::on_success(const mqtt::token &token) {
    const auto order = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(token.get_user_context()));
    {
        std::lock_guard lock(mutex_);
        handed_.erase(order);
        spool_.Remove(order);
    }
    client_.Wake();
}

void Publisher::on_failure(const mqtt::token &token) {
    const auto order = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(token.get_user_context()));
    std::lock_guard lock(mutex_);
    handed_.erase(order); // handed again with the next tick
}

} // namespace varnik::bus

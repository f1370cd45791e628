// The publisher's thread turns readings into batches and minutes into
// statistics and health, keeps every message in the spool, and hands the
// spool's messages to the connection in order, a window at a time.
#include "bus/publisher.h"

#include <cstdio>
#include <thread>

namespace varnik::bus {

namespace {

constexpr size_t MaxBatch = 2000; // readings a message at most, some 120 kB
constexpr size_t Window = 64;     // messages handed and not yet taken at most

// The first multiple of `period` since the epoch after `now`.
Clock::time_point NextBoundary(Clock::time_point now, std::chrono::milliseconds period) {
    const auto since =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch());
    // Whole division drops the rest: 1234 ms with a period of 500 gives 2 + 1 = 3 periods, 1500
    // ms. A time on a boundary moves to the next one, so the result is always later than now.
    return Clock::time_point((since / period + 1) * period);
}

uint64_t MsOf(Clock::time_point when) {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count());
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
               .ended = [this] { Ended(); },
               .status = [this](bool, const std::string &text) { report_("bus", text); },
               .message = nullptr,
               .tick = [this] { return Tick(); }}) {}

Publisher::~Publisher() {
    Stop();
}

bool Publisher::Start(const std::string &port, std::string *error) {
    std::lock_guard lock(mutex_);
    if (!spool_.Open(options_.spoolFolder, options_.bufferBytes, error)) return false;
    const Clock::time_point now = Clock::now();
    state_ = {SensorState::Lost, "", port, now, "no sensor answered yet", false};
    batchEnd_ = NextBoundary(now, options_.batch);
    statsEnd_ = NextBoundary(now, options_.statsPeriod);
    statsBegin_ = now;
    stats_.Begin(now);
    started_ = true;
    return client_.Start(error);
}

uint64_t Publisher::NewestKeptMs() {
    std::lock_guard lock(mutex_);
    return spool_.NewestReading();
}

void Publisher::Recovered(const std::vector<BusReading> &readings, bool hole) {
    std::lock_guard lock(mutex_);
    // 4500 readings become messages of 2000, 2000 and 500.
    for (size_t at = 0; at < readings.size(); at += MaxBatch)
        KeepReadings(
            {readings.begin() + at, readings.begin() + std::min(readings.size(), at + MaxBatch)});
    // Takes a number that no message will carry, so that a consumer sees a gap in seq after the
    // recovered readings.
    if (hole) spool_.TakeSeq("readings");
    client_.Wake();
}

void Publisher::Reading(const BusReading &reading) {
    std::lock_guard lock(mutex_);
    batch_.push_back(reading);
    stats_.Add(reading.values);
    health_.Reading(reading.when);
    if (batch_.size() >= MaxBatch) client_.Wake();
}

void Publisher::Parameters(Clock::time_point when, const std::string &ident,
                           const std::vector<uint16_t> &words, const std::vector<int> &changed) {
    std::lock_guard lock(mutex_);
    // The message is made later by FlushPending, so the outer lambda copies its arguments, whose
    // references may end with this call. The inner one may refer to them, as Keep calls it before
    // returning.
    pending_.push_back([=, this] {
        Keep("parameters", 0,
             [&](Stamp stamp) { return ParametersPayload(stamp, when, ident, words, changed); });
    });
    client_.Wake();
}

void Publisher::Event(Clock::time_point when, const std::string &event, const std::string &detail) {
    std::lock_guard lock(mutex_);
    pending_.push_back([=, this] {
        Keep("events", 0, [&](Stamp stamp) { return EventPayload(stamp, when, event, detail); });
    });
    client_.Wake();
}

void Publisher::Stop(std::chrono::milliseconds drain) {
    {
        std::lock_guard lock(mutex_);
        if (!started_) return; // not started, or stopped
        // Cleared under the same lock as the last flushes, so no later Tick collects a batch or
        // minute after the final state.
        started_ = false;
        FlushPending();
        FlushBatch();
        FlushStats(Clock::now());
        state_ = {SensorState::Offline, state_.ident,      state_.port,
                  Clock::now(),         "monitor stopped", false};
        stateKnown_ = true;
        KeepState();
        TellDropped(true);
    }
    Say();
    client_.Wake();
    // Messages leave the spool as the broker confirms them; this polls without holding the lock,
    // which on_success needs, and gives up when drain has passed. What is left stays in the spool.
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
    // A full batch goes early and leaves batchEnd_ where it is; the boundary moves only once it
    // has been reached.
    if (now >= batchEnd_ || batch_.size() >= MaxBatch) FlushBatch();
    if (now >= batchEnd_) batchEnd_ = NextBoundary(now, options_.batch);
    if (now >= statsEnd_) {
        // The minute closes at its boundary even if the tick comes late, while the next boundary
        // is reckoned from now, so ones already past are skipped.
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
        if (started_) {
            Collect(now);
            // Rounded up, as rounding down could wake the thread just before the boundary with
            // nothing due yet: 0.4 ms left gives 1 ms, not 0.
            next =
                std::chrono::ceil<std::chrono::milliseconds>(std::min(batchEnd_, statsEnd_) - now);
        }
        TellDropped(false);
    }
    // Say and Hand take the lock themselves, and so run after it is released.
    Say();
    Hand();
    return next;
}

void Publisher::Keep(const std::string &topic, long long readings,
                     const std::function<std::string(Stamp stamp)> &payload) {
    const Spooled message{.topic = topic, .seq = spool_.TakeSeq(topic), .readings = readings};
    // Put adds to dropped_ what it removed to make room, so the values before it tell how much
    // this call added and whether dropping has just begun.
    const bool dropping = dropped_.messages > 0;
    const long long droppedBefore = dropped_.readings;
    if (const int error = spool_.Put(message, payload({spool_.Epoch(), message.seq}), &dropped_))
        return WriteFailed(topic, readings, error);
    droppedReadings_ += dropped_.readings - droppedBefore;
    if (!writeFailing_.empty()) {
        said_.emplace_back(std::exchange(writeFailing_, {}),
                           "the spool " + options_.spoolFolder + " keeps messages again; " +
                               std::to_string(lostMessages_) + " messages (" +
                               std::to_string(lostReadings_) + " readings) were lost");
        lostMessages_ = lostReadings_ = 0;
    }
    if (!dropping && dropped_.messages > 0)
        said_.emplace_back("dropped", "spool of " + BoundText(options_.bufferBytes) +
                                          " full: the oldest readings go first");
}

void Publisher::KeepReadings(const std::vector<BusReading> &readings) {
    if (readings.empty()) return;
    spool_.NoteNewestReading(MsOf(readings.back().when));
    Keep("readings", static_cast<long long>(readings.size()),
         [&](Stamp stamp) { return ReadingsPayload(stamp, readings); });
}

void Publisher::Say() {
    std::vector<std::pair<std::string, std::string>> said;
    {
        std::lock_guard lock(mutex_);
        // The words are swapped out under the lock and reported without it, so a slow report_ does
        // not hold up new readings.
        said.swap(said_);
    }
    for (const auto &[event, detail] : said)
        report_(event, detail);
}

void Publisher::FlushBatch() {
    std::vector<BusReading> batch;
    batch.swap(batch_);
    KeepReadings(batch);
}

void Publisher::FlushStats(Clock::time_point end) {
    const StatsSummary summary = stats_.Summary(end);
    Keep("stats", 0, [&](Stamp stamp) { return StatsPayload(stamp, summary); });
    stats_.Begin(end);
    // Health is taken over the old statsBegin_, which moves only afterwards. The spool's size is
    // read after the stats message was kept and before this health message is.
    Health health = health_.Take(statsBegin_, end);
    statsBegin_ = end;
    health.spoolBytes = spool_.Bytes();
    health.spoolBound = options_.bufferBytes;
    health.dropped = droppedReadings_;
    Keep("health", 0, [&](Stamp stamp) { return HealthPayload(stamp, health); });
}

void Publisher::FlushPending() {
    std::vector<std::function<void()>> pending;
    pending.swap(pending_);
    for (const auto &keep : pending)
        keep();
}

// The next messages of the spool go to the connection, as many as the
// window leaves room for; none while the broker's refusal is waited out.
void Publisher::Hand() {
    struct Handing {
        uint64_t order;
        std::string topic, payload;
    };
    std::vector<Handing> handing;
    {
        std::lock_guard lock(mutex_);
        if (!client_.Connected() || std::chrono::steady_clock::now() < refusedUntil_) return;
        std::set<uint64_t> handed;
        for (const auto &h : handed_)
            handed.insert(h.first);
        // With 60 messages under way, 4 more may go. The unsigned subtraction relies on handed_
        // never exceeding Window.
        for (const Spooled &message : spool_.Next(Window - handed_.size(), handed)) {
            std::string payload;
            if (!spool_.Payload(message.order, &payload)) continue;
            // Noted before Publish is called, because on_success may run in another thread before
            // Publish returns and must find the entry to erase; noted later, it could keep its
            // place in the window for good.
            handed_[message.order] = message.topic;
            handing.push_back({message.order, message.topic, std::move(payload)});
        }
    }
    for (const Handing &h : handing) {
        // The broker keeps the last retained message of a topic and gives it to a new subscriber
        // at once, so state and parameters are known without waiting for the next change.
        const bool retained = h.topic == "state" || h.topic == "parameters";
        // The order number travels as the context pointer, is never dereferenced, and is cast back
        // in the callbacks.
        void *context = reinterpret_cast<void *>(static_cast<uintptr_t>(h.order));
        if (client_.Publish(options_.root + "/" + h.topic, h.payload, retained, context, *this))
            continue;
        // Publish did not take it, so its place is freed here; the message stays in the spool for
        // a later tick.
        std::lock_guard lock(mutex_);
        handed_.erase(h.order);
    }
}

void Publisher::on_success(const mqtt::token &token) {
    const auto order = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(token.get_user_context()));
    {
        std::lock_guard lock(mutex_);
        handed_.erase(order);
        // Only now is the message removed, so one whose confirmation is lost can go out again
        // rather than go missing.
        spool_.Remove(order);
        if (!refusedTopic_.empty()) {
            said_.emplace_back("bus", "the broker takes messages again");
            refusedTopic_.clear();
            refusedWait_ = std::chrono::seconds(0);
        }
    }
    client_.Wake();
}

void Publisher::on_failure(const mqtt::token &token) {
    const auto order = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(token.get_user_context()));
    std::lock_guard lock(mutex_);
    // MQTT 5 reason codes from 0x80 up are errors, which Refused deals with; any other failure
    // only frees the place.
    if (token.get_reason_code() >= 0x80) return Refused(order, token.get_reason_code());
    handed_.erase(order); // handed again with the next tick
}

} // namespace varnik::bus

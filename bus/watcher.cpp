// Readings and state as they arrive, with their numbers checked.
#include "bus/watcher.h"

#include <unistd.h>

namespace varnik::bus {

namespace {

// How long a last will waits for the viewer's own connection to end with it.
constexpr auto WillGrace = std::chrono::seconds(2);

} // namespace

// The buffer starts zeroed and its last byte is never offered to gethostname, so the name is
// terminated even when it is cut.
std::string WatchClientId(std::string_view role) {
    char host[64] = {};
    gethostname(host, sizeof host - 1);
    return "varnik-" + std::string(role) + "-" + std::string(host) + "-" + std::to_string(getpid());
}

// The connection, readings and state hooks are called without a test, and an empty std::function
// throws when called, so these three must be set; gap and counts may stay empty. The callbacks use
// the other members through `this`, which holds because client_ is declared last: it is built
// after them and destroyed before them.
Watcher::Watcher(BusAccess access, std::string topic, WatchHooks hooks)
    : topic_(std::move(topic)), hooks_(std::move(hooks)),
      client_(std::move(access), WatchClientId(), true,
              {.will = nullptr,
               .connected =
                   [this] {
                       client_.Subscribe(topic_ + "/readings");
                       client_.Subscribe(topic_ + "/state");
                   },
               .ended = nullptr,
               .status =
                   [this](bool up, const std::string &text) {
                       if (!up) {
                           // The inner block releases the mutex before the connection hook runs.
                           std::lock_guard lock(willMutex_);
                           heldWill_.reset(); // the broker went with it
                       }
                       hooks_.connection(up, text);
                   },
               .message = [this](const std::string &t, const std::string &p) { Message(t, p); },
               .tick = [this] { return TellHeldWill(); }}) {}

bool Watcher::Start(std::string *error) {
    return client_.Start(error);
}

void Watcher::Stop() {
    client_.Stop();
}

void Watcher::Message(const std::string &topic, const std::string &payload) {
    // Size comes before topic, so an oversized message counts as refused under any topic; a
    // smaller one under an unknown topic is passed over uncounted.
    if (payload.size() > MaxMessageBytes) return Count(&WatchCounts::refused);
    if (topic == topic_ + "/state") return State(payload);
    if (topic == topic_ + "/readings") return Readings(payload);
}

void Watcher::Readings(const std::string &payload) {
    const auto message = ParseReadingsPayload(payload);
    if (!message) return Count(&WatchCounts::refused);
    // Check moves these totals, so they are read before it: if missed goes from 3 to 5, the gap
    // hook is called and 2 are counted.
    const long long missed = readingsSeq_.Missed(), repeated = readingsSeq_.Repeated();
    const SeqVerdict verdict = readingsSeq_.Check(message->stamp);
    if (readingsSeq_.Missed() > missed && hooks_.gap) hooks_.gap();
    // A total that falls is passed on as a negative amount, so the count told follows the
    // checker's; only a rise is a gap.
    if (readingsSeq_.Missed() != missed)
        Count(&WatchCounts::missed, readingsSeq_.Missed() - missed);
    if (readingsSeq_.Repeated() != repeated) Count(&WatchCounts::repeated);
    if (verdict != SeqVerdict::Repeat) hooks_.readings(message->readings);
}

// Only a state newer than the last one is told; numbers on state leap (each
// connection's last will takes one ahead), so none is counted missed.
void Watcher::State(const std::string &payload) {
    const auto message = ParseStatePayload(payload);
    if (!message) return Count(&WatchCounts::refused);
    const SeqVerdict verdict = stateSeq_.Check(message->stamp);
    if (verdict != SeqVerdict::First && verdict != SeqVerdict::InOrder &&
        verdict != SeqVerdict::Wild)
        return;
    {
        // A second will replaces the one held and starts the grace again; any other newer state
        // cancels it.
        std::lock_guard lock(willMutex_);
        heldWill_.reset(); // a newer state stands for the monitor
        if (message->state.will) {
            heldWill_ = message->state;
            willDue_ = std::chrono::steady_clock::now() + WillGrace;
        }
    }
    if (message->state.will)
        client_.Wake();
    else
        hooks_.state(message->state);
}

std::chrono::milliseconds Watcher::TellHeldWill() {
    std::optional<BusState> will;
    {
        std::lock_guard lock(willMutex_);
        if (!heldWill_) return std::chrono::seconds(1);
        const auto now = std::chrono::steady_clock::now();
        // Rounded up, since 0.4 ms cut down to 0 would ask for another look at once, before the
        // will is due.
        if (now < willDue_) return std::chrono::ceil<std::chrono::milliseconds>(willDue_ - now);
        // Taken out under the lock, so that it is told once and the hook runs with the mutex free.
        will.swap(heldWill_);
    }
    hooks_.state(*will);
    return std::chrono::seconds(1);
}

void Watcher::Count(long long WatchCounts::*count, long long by) {
    counts_.*count += by;
    if (hooks_.counts) hooks_.counts(counts_);
}

} // namespace varnik::bus

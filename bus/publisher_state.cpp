// What the publisher tells of itself and its sensor: the state and the last
// will, and the reports of a full spool, a failed write and a refusal.
#include "bus/publisher.h"

#include <cstring>

namespace varnik::bus {

namespace {

// State messages a connection may send before its will's number; past it
// the connection is made anew with a new will.
constexpr uint64_t WillReserve = 1000;
constexpr auto FirstRefusedWait = std::chrono::seconds(10);
constexpr auto LongestRefusedWait = std::chrono::seconds(300);

std::string DroppedText(const Dropped &dropped, uint64_t bufferBytes) {
    std::string text = "spool of " + BoundText(bufferBytes) +
                       " was full: " + std::to_string(dropped.readings) + " readings dropped";
    if (dropped.firstSeq != 0)
        text += " (readings messages " + std::to_string(dropped.firstSeq) + " to " +
                std::to_string(dropped.lastSeq) + ")";
    return text;
}

// "No space left on device (ENOSPC)"
std::string ErrnoText(int error) {
    const char *name = strerrorname_np(error);
    return std::string(std::strerror(error)) + " (" +
           (name ? name : "errno " + std::to_string(error)) + ")";
}

// What a reason code of a PUBACK means, for the operator.
std::string ReasonText(int reason) {
    switch (reason) {
    case mqtt::NOT_AUTHORIZED: return "not authorized (the broker's ACL refuses the topic)";
    case mqtt::TOPIC_NAME_INVALID: return "topic name invalid";
    case mqtt::PACKET_TOO_LARGE: return "message too large for the broker";
    case mqtt::QUOTA_EXCEEDED: return "quota exceeded";
    case mqtt::PAYLOAD_FORMAT_INVALID: return "payload format invalid";
    default: return "reason code " + std::to_string(reason);
    }
}

} // namespace

// "100 MB"
std::string BoundText(uint64_t bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%g MB", static_cast<double>(bytes) / (1 << 20));
    return text;
}

void Publisher::Online(const std::string &ident) {
    std::lock_guard lock(mutex_);
    if (!started_) return;
    const Clock::time_point now = Clock::now();
    if (stateKnown_ && state_.state == SensorState::Online && ident == state_.ident) return;
    health_.Found(now);
    if (state_.state != SensorState::Online || !stateKnown_) state_.since = now;
    state_.state = SensorState::Online;
    state_.ident = ident;
    state_.detail.clear();
    stateKnown_ = true;
    KeepState();
    client_.Wake();
}

void Publisher::Lost(Clock::time_point since, const std::string &detail) {
    std::lock_guard lock(mutex_);
    if (!started_) return;
    health_.Lost(since);
    if (stateKnown_ && state_.state == SensorState::Lost) return;
    state_.state = SensorState::Lost;
    state_.since = since;
    state_.detail = detail;
    stateKnown_ = true;
    KeepState();
    client_.Wake();
}

// The state as it is now, under the next number; a connection whose
// numbers reach its will's is made anew.
void Publisher::KeepState() {
    Keep("state", 0, [this](Stamp stamp) {
        if (willSeq_ != 0 && stamp.seq + 1 >= willSeq_) client_.Reconnect();
        return StatePayload(stamp, state_);
    });
}

// The will of the next connection: offline, no time (the broker sends it
// when the connection ends, which no one knows now), and a number above
// every state this connection may send.
std::optional<mqtt::will_options> Publisher::Will() {
    std::lock_guard lock(mutex_);
    BusState will = state_;
    will.state = SensorState::Offline;
    will.since.reset();
    will.detail = "the monitor's connection to the broker ended";
    will.will = true;
    if (std::exchange(willArmed_, false)) spool_.SkipTo("state", willSeq_ + 1);
    willSeq_ = spool_.ReserveWill("state", WillReserve);
    return mqtt::will_options(options_.root + "/state",
                              StatePayload({spool_.Epoch(), willSeq_}, will), 1, true);
}

// A new connection: what the last one had and the broker did not take is
// handed again (a message may so come twice; its seq tells), and the state
// goes out again ahead of whatever waits, under a number above the will's.
void Publisher::Connected() {
    std::lock_guard lock(mutex_);
    handed_.clear();
    willArmed_ = true;
    if (started_ && stateKnown_) KeepState();
}

// The connection ended or was never made: its will may have gone out, so
// every state from now on counts on above it.
void Publisher::Ended() {
    std::lock_guard lock(mutex_);
    if (willSeq_ != 0) spool_.SkipTo("state", willSeq_ + 1);
}

// Once the broker takes messages again, or at the end, what the full spool
// gave up is told.
void Publisher::TellDropped(bool atEnd) {
    if (dropped_.messages == 0 || !(atEnd || client_.Connected())) return;
    said_.emplace_back("dropped", DroppedText(dropped_, options_.bufferBytes));
    dropped_ = {};
}

// A message that cannot be kept is lost; the first of a run of them is told,
// as "disk-full" when the disk is, and the spool's recovery says how many.
void Publisher::WriteFailed(const std::string &topic, long long readings, int error) {
    ++lostMessages_;
    lostReadings_ += readings;
    if (!writeFailing_.empty()) return;
    writeFailing_ = error == ENOSPC || error == EDQUOT ? "disk-full" : "write-failed";
    said_.emplace_back(writeFailing_, "cannot keep a " + topic + " message in the spool " +
                                          options_.spoolFolder + ": " + ErrnoText(error) +
                                          "; messages are lost until it works again");
}

// The broker refused a message: it waits in the spool, and handing pauses
// (10 s, doubling up to 5 min), so that a refusing ACL is not flooded. The
// first refusal of a topic is told.
void Publisher::Refused(uint64_t order, int reason) {
    const std::string topic = handed_.contains(order) ? handed_[order] : "?";
    handed_.erase(order);
    refusedWait_ = std::clamp(refusedWait_ * 2, std::chrono::seconds(FirstRefusedWait),
                              std::chrono::seconds(LongestRefusedWait));
    refusedUntil_ = std::chrono::steady_clock::now() + refusedWait_;
    if (refusedTopic_ == topic) return;
    refusedTopic_ = topic;
    said_.emplace_back("bus", "the broker refused a message on " + options_.root + "/" + topic +
                                  ": " + ReasonText(reason) +
                                  "; messages wait in the spool and are offered again");
}

} // namespace varnik::bus

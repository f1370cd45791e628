#include "monitor/event_gate.h"

#include "monitor/journal.h"

#include <memory>

namespace varnik::monitor {

namespace {

bool Trouble(const std::string &event) {
    return event == "disk-full" || event == "write-failed";
}

} // namespace

TroubleGate::TroubleGate(std::string sensor, monitor::Tell tell)
    : sensor_(std::move(sensor)), tell_(std::move(tell)) {}

TroubleGate::~TroubleGate() {
    EndEpisode();
}

void TroubleGate::Tell(const std::string &event, const std::string &detail, Clock::time_point now) {
    if (!Trouble(event)) return tell_(event, detail);
    if (event == word_ && now - last_ < EpisodeGap) {
        last_ = now;
        ++held_;
        return;
    }
    EndEpisode();
    word_ = event;
    last_ = now;
    tell_(event, detail);
}

void TroubleGate::EndEpisode() {
    if (held_ > 0)
        Log(PriorityNotice, sensor_ + ": " + std::to_string(held_) + " more " + word_ +
                                " events of the same trouble were held back");
    held_ = 0;
    word_.clear();
}

Tell GatedTell(const std::string &sensor, Tell tell) {
    auto gate = std::make_shared<TroubleGate>(sensor, std::move(tell));
    return [gate](const std::string &event, const std::string &detail) {
        gate->Tell(event, detail, TroubleGate::Clock::now());
    };
}

} // namespace varnik::monitor

/*
 * Passes events on and thins out repeated trouble, with one small state per word. GatedTell shares
 * one gate among the copies of the function it returns; when the last copy goes, the destructor
 * ends the open episodes.
 */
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
    for (auto &[word, episode] : episodes_)
        End(word, &episode);
}

void TroubleGate::Tell(const std::string &event, const std::string &detail, Clock::time_point now) {
    if (!Trouble(event)) return tell_(event, detail);
    Episode &episode = episodes_[event];
    // The gap runs from the last event, held ones included: of events at 0, 50 and 100 s only the
    // first passes.
    if (episode.open && now - episode.last < EpisodeGap) {
        episode.last = now;
        ++episode.held;
        return;
    }
    End(event, &episode);
    // Opened before telling, so that the same word raised from within tell_ is held back.
    episode = {.open = true, .last = now, .held = 0};
    tell_(event, detail);
}

void TroubleGate::End(const std::string &word, Episode *episode) {
    if (episode->held > 0)
        Log(PriorityNotice, sensor_ + ": " + std::to_string(episode->held) + " more " + word +
                                " events of the same trouble were held back");
    *episode = {};
}

Tell GatedTell(const std::string &sensor, Tell tell) {
    auto gate = std::make_shared<TroubleGate>(sensor, std::move(tell));
    return [gate](const std::string &event, const std::string &detail) {
        gate->Tell(event, detail, TroubleGate::Clock::now());
    };
}

} // namespace varnik::monitor

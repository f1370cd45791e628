// One event an episode for a sink's own trouble. A sink that cannot keep
// what it is given (its files on a full disk) may tell so for every message
// it fails to keep; each such event, handed to every sink, is one more
// message for it to keep, and so one more event. The gate lets the first
// "disk-full" or "write-failed" of an episode through and holds back the
// same word again while it keeps coming, at most EpisodeGap apart; each word
// has episodes of its own. What it held back is told on standard error once
// the episode is over: at the next such event after the gap, or when the
// gate goes.
#pragma once

#include "monitor/sink.h"

#include <chrono>
#include <map>
#include <string>

namespace varnik::monitor {

inline constexpr std::chrono::seconds EpisodeGap{60};

class TroubleGate {
  public:
    using Clock = std::chrono::steady_clock;

    // `sensor` names the sensor in messages; `tell` raises the events let
    // through.
    TroubleGate(std::string sensor, Tell tell);
    ~TroubleGate();
    TroubleGate(const TroubleGate &) = delete;
    TroubleGate &operator=(const TroubleGate &) = delete;

    void Tell(const std::string &event, const std::string &detail, Clock::time_point now);

  private:
    struct Episode {
        bool open = false;
        Clock::time_point last{}; // the word's last event
        long long held = 0;
    };
    void End(const std::string &word, Episode *episode);

    const std::string sensor_;
    const monitor::Tell tell_;
    std::map<std::string, Episode> episodes_; // by word
};

// `tell` behind a gate of its own, for one sink.
Tell GatedTell(const std::string &sensor, Tell tell);

} // namespace varnik::monitor

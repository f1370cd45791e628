// Refusals at the lending socket told on standard error without flooding
// it: the first refusal of a user in a minute is a line of its own, the
// rest of that minute are counted and told as one line when it is over.
#pragma once

#include <chrono>
#include <map>
#include <string>
#include <sys/types.h>

namespace varnik::monitor {

class Refusals {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::seconds Period{60};

    // A refusal of a peer of user `uid` (-1: unknown), told as `text`.
    void Refused(long long uid, const std::string &text, Clock::time_point now);
    // Tells the counts of the minutes that are over; all of them with `all`.
    void Flush(Clock::time_point now, bool all = false);
    // When the next minute is over; Clock::time_point::max() when none runs.
    Clock::time_point NextFlush() const;

  private:
    struct Minute {
        Clock::time_point began;
        long long more = 0; // refusals after the first
        std::string last;   // the last of them
    };
    std::map<long long, Minute> minutes_; // by user
};

} // namespace varnik::monitor

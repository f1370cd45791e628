// The virtual sensor pulled out and plugged in again on a schedule, as a USB
// adapter's device disappears and comes back: --unplug-after, --replug-after
// and --unplug-every.
#pragma once

#include "sim/pty_server.h"

#include <csignal>
#include <vector>

namespace varnik::sim {

// Seconds the device stays plugged in the first time it is plugged back
// without --replug-after.
inline constexpr double DefaultReplugAfter = 3.0;

struct Unplug {
    double after;                            // seconds after the start, or after the last replug
    double replugAfter = DefaultReplugAfter; // seconds the device stays away
};

struct UnplugPlan {
    std::vector<Unplug> unplugs; // in turn
    double every = 0;            // then every so many seconds after a replug; 0: never
    double everyReplugAfter = DefaultReplugAfter;
};

// Runs the plan on the server until one of the signals arrives (they must be
// blocked); each loss and return is told on standard error.
void RunUnplugPlan(PtyServer &server, const UnplugPlan &plan, const sigset_t &stopSignals);

} // namespace varnik::sim

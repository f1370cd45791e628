#include "sim/unplug.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace varnik::sim {

namespace {

// Waits `seconds` for one of the signals; false when one came.
bool Wait(double seconds, const sigset_t &stopSignals) {
    timespec t{};
    t.tv_sec = static_cast<time_t>(seconds);
    t.tv_nsec = static_cast<long>((seconds - std::floor(seconds)) * 1e9);
    siginfo_t info{};
    return sigtimedwait(&stopSignals, &info, &t) < 0;
}

// One loss: false when a signal ended the wait.
bool LoseAndReturn(PtyServer &server, const Unplug &u, const sigset_t &stopSignals) {
    if (!Wait(u.after, stopSignals)) return false;
    server.SetPlugged(false);
    std::fprintf(stderr, "varnik-sim: unplugged for %g s\n", u.replugAfter);
    if (!Wait(u.replugAfter, stopSignals)) return false;
    server.SetPlugged(true);
    return true;
}

} // namespace

void RunUnplugPlan(PtyServer &server, const UnplugPlan &plan, const sigset_t &stopSignals) {
    for (const Unplug &u : plan.unplugs)
        if (!LoseAndReturn(server, u, stopSignals)) return;
    // A signal that ends a loss on a schedule ends the program; it is not
    // waited for a second time.
    while (plan.every > 0)
        if (!LoseAndReturn(server, {plan.every, plan.everyReplugAfter}, stopSignals)) return;
    int signal = 0;
    sigwait(&stopSignals, &signal);
}

} // namespace varnik::sim

/*
 * Keeps callback sets in one list; a notification calls its own member of each set, in order of
 * registration, skipping nulls.
 */
#include "link/poll_observers.h"

#include <algorithm>
#include <vector>

namespace varnik::link {

namespace {

std::vector<PollObserver> observers;

// All three pointers must match, so sets sharing one callback both stay.
bool Same(const PollObserver &a, const PollObserver &b) {
    return a.started == b.started && a.shown == b.shown && a.ended == b.ended;
}

template <class Member> void Notify(Member member) {
    // A callback must not add an observer: push_back may invalidate this loop's iterators.
    for (const PollObserver &o : observers)
        if (o.*member) (o.*member)();
}

} // namespace

void ObservePolling(const PollObserver &observer) {
    if (std::none_of(observers.begin(), observers.end(),
                     [&](const PollObserver &o) { return Same(o, observer); }))
        observers.push_back(observer);
}

void NotifyPollingStarted() {
    Notify(&PollObserver::started);
}

void NotifyMeasurementShown() {
    Notify(&PollObserver::shown);
}

void NotifyPollingEnded() {
    Notify(&PollObserver::ended);
}

} // namespace varnik::link

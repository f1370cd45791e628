#include "link/events.h"

#include <algorithm>
#include <vector>

namespace varnik::link {

namespace {

thread_local std::vector<LinkObserver> observers;

} // namespace

void ObserveLink(LinkObserver observer) {
    if (std::find(observers.begin(), observers.end(), observer) == observers.end())
        observers.push_back(observer);
}

void Notify(LinkNote note) {
    note.when = std::chrono::system_clock::now();
    // An observer may add another while it is told (a window opened by a
    // note): that one hears the next note.
    for (size_t i = 0, n = observers.size(); i < n; ++i)
        observers[i](note);
}

void Notify(LinkEvent event) {
    Notify(LinkNote{.event = event});
}

} // namespace varnik::link

// The observers of a connection.
#include "link/connection.h"

namespace varnik::link {

namespace {

using Function = void (*)(const LinkNote &);

// The plain function an observer is, if it is one.
Function PlainFunction(const LinkObserver &observer) {
    const Function *f = observer.target<Function>();
    return f ? *f : nullptr;
}

} // namespace

void Connection::ObserveLink(LinkObserver observer) {
    if (const Function f = PlainFunction(observer))
        for (const LinkObserver &o : observers_)
            if (PlainFunction(o) == f) return;
    observers_.push_back(std::move(observer));
}

void Connection::Notify(LinkNote note) {
    note.when = std::chrono::system_clock::now();
    // An observer may add another while it is told (a window opened by a
    // note): that one hears the next note.
    for (size_t i = 0, n = observers_.size(); i < n; ++i)
        observers_[i](note);
}

void Connection::Notify(LinkEvent event) {
    Notify(LinkNote{.event = event});
}

LinkNote Connection::FailureNote(LinkEvent event) const {
    return {.event = event, .failure = szFailure, .advice = szAdvice};
}

} // namespace varnik::link

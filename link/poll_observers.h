// Who follows live polling besides the panel's own displays: windows and
// teach-in that take every measurement polling shows, and want to know when
// GO starts and ends.
#pragma once

namespace varnik::link {

struct PollObserver {
    void (*started)() = nullptr; // GO began polling
    void (*shown)() = nullptr;   // a plausible measurement is shown: dataR ... dataCOL hold it
    void (*ended)() = nullptr;   // a polling loop ended, for whatever reason
};

// Adds an observer; one that is there already is not added twice.
void ObservePolling(const PollObserver &observer);

// Called by the polling loop.
void NotifyPollingStarted();
void NotifyMeasurementShown();
void NotifyPollingEnded();

} // namespace varnik::link

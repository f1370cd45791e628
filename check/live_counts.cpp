/*
 * Tallies the colour numbers the link reports, in one object shared by the whole program.
 * KeepLiveCounts hooks CountPolling to the connection; from then on link events start, feed or
 * clear the counts, and the window reads them through SensorCounts. A ring of slots lets the
 * recent counts drop the oldest measurement without recounting.
 */
#include "check/live_counts.h"

#include "link/events.h"
#include "link/protocol.h"
#include "panel/connection.h"
#include "rte/state_reset.h"

#include <algorithm>

namespace varnik::check {

int SlotOf(uint16_t colourNo) {
    if (colourNo <= link::LastColourNo) return colourNo;
    return colourNo == link::NoColourNo ? NoneSlot : -1;
}

void LiveCounts::Add(uint16_t colourNo) {
    const int slot = SlotOf(colourNo);
    if (slot < 0) return;
    // Once the ring is full, ringNext_ points at the oldest entry. Its count has to be taken back
    // before the entry is overwritten, which keeps the sum of recent_ equal to recentTotal_.
    if (recentTotal_ == Recent)
        --recent_[ring_[ringNext_]];
    else
        ++recentTotal_;
    ring_[ringNext_] = static_cast<uint8_t>(slot);
    ringNext_ = (ringNext_ + 1) % Recent;
    ++recent_[slot];
    ++sinceGoTotal_;
    ++sinceGo_[slot];
    // Any colour ends the run: none, none, 3, none leaves noneRun_ at 1 and longestNone_ at 2.
    noneRun_ = slot == NoneSlot ? noneRun_ + 1 : 0;
    longestNone_ = std::max(longestNone_, noneRun_);
}

// The ring and recent_ are left alone, so the last 100 can reach back before GO.
void LiveCounts::StartGo() {
    sinceGoTotal_ = 0;
    sinceGo_.fill(0);
    noneRun_ = longestNone_ = 0;
    sinceReset_ = false;
}

void LiveCounts::Reset() {
    *this = LiveCounts{};
    // Set after the assignment, which has just cleared it with everything else.
    sinceReset_ = true;
}

namespace {

LiveCounts counts;

// GO counts afresh since GO; a new connection, also of a lost sensor found
// again, counts everything afresh, so that no count mixes two sensors.
void CountPolling(const link::LinkNote &note) {
    using link::LinkEvent;
    switch (note.event) {
    case LinkEvent::PollingStarted: counts.StartGo(); break;
    case LinkEvent::Measured: counts.Add(note.reading[6]); break;
    case LinkEvent::Connecting:
    case LinkEvent::Reconnected:
    case LinkEvent::OtherSensor: counts.Reset(); break;
    default: break;
    }
}

void ResetLiveCountsState() {
    counts = LiveCounts{};
}

const rte::StateReset resetLiveCountsStateRegistration(ResetLiveCountsState);

} // namespace

LiveCounts &SensorCounts() {
    return counts;
}

void KeepLiveCounts() {
    panel::conn.ObserveLink(CountPolling);
}

} // namespace varnik::check

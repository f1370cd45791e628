/*
 * Turns the link's notes into the local sensor's history: a measurement becomes a row at the local
 * clock time, a new connection a break before the next row. KeepLiveHistory() sets this going; the
 * rows and the last seam are the state kept between notes. Each append is followed by a trim, and
 * the seam's text is built on demand from what the trim has left.
 */
#include "trends/live_history.h"

#include "link/events.h"
#include "panel/connection.h"
#include "rte/state_reset.h"
#include "spc/text.h"
#include "trends/events.h"

#include <chrono>
#include <memory>

namespace varnik::trends {

using namespace spc;

namespace {

std::unique_ptr<TrendSet> history; // made when first asked for

// The last new connection: the row after it, its time and the sensor.
struct Seam {
    int64_t row = 0;
    int64_t time = 0;
    std::string ident;
};
Seam seam;

void MarkSeam(std::chrono::system_clock::time_point when) {
    rte::TrendData &data = *LiveHistory().Data();
    data.Break();
    seam.row = data.End();
    seam.time = ChartTime(link::ToLocalTime(when));
}

void RecordPolling(const link::LinkNote &note) {
    using link::LinkEvent;
    switch (note.event) {
    case LinkEvent::Measured: AddLiveRow(note.reading); break;
    case LinkEvent::Connecting:
        MarkSeam(note.when);
        seam.ident.clear(); // until it comes
        break;
    case LinkEvent::IdentRead: seam.ident = note.text; break;
    case LinkEvent::Reconnected:
    case LinkEvent::OtherSensor: MarkSeam(note.when); break;
    default: break;
    }
}

} // namespace

void DropOld(rte::TrendData &data) {
    const int64_t newest = data.Time(data.End() - 1);
    int64_t first = data.RowAt(newest - LiveSpan);
    // The later bound wins: with End() at 900,000 no row before 900,000 - 864,000 = 36,000 stays,
    // even one younger than a day.
    first = std::max(first, data.End() - LiveRows);
    if (first > data.First()) data.DropBefore(first);
}

TrendSet &LiveHistory() {
    if (!history) history = std::make_unique<TrendSet>();
    return *history;
}

void KeepLiveHistory() {
    panel::conn.ObserveLink(RecordPolling);
    KeepLiveEvents();
}

void AddLiveRow(const link::RowValues &values) {
    LiveHistory().Append({link::ToLocalTime(std::chrono::system_clock::now()), values});
    DropOld(*LiveHistory().Data());
}

std::string LiveSeamText() {
    // A seam at row 500 is told while First() is below 500; after that the rows held are all from
    // the new connection.
    if (seam.row <= LiveHistory().Data()->First()) return {};
    return "; since the new connection at " + DateTime(seam.time) + ": " +
           (seam.ident.empty() ? "no identification" : seam.ident);
}

namespace {

// Ends the set: a reference taken from LiveHistory() before this must not be used after it.
void ResetLiveHistoryState() {
    history.reset();
    seam = {};
}

const rte::StateReset resetLiveHistoryStateRegistration(ResetLiveHistoryState);

} // namespace

} // namespace varnik::trends

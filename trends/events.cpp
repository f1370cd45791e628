/*
 * Gathers events from two sources and turns them into chart markers. Live events come from the
 * link's notes, once KeepLiveEvents has registered the observer, and from MarkTeachIn; both go
 * through MarkLiveEvent into one shared list. LoggedEvents reads the event logs beside recordings
 * afresh on each call and leaves the live list alone. Markers takes either list, so both get the
 * same colours and wording.
 */
#include "trends/events.h"

#include "link/event_log_reader.h"
#include "link/events.h"
#include "panel/connection.h"
#include "rte/state_reset.h"
#include "spc/text.h"
#include "spc/trend_set.h"
#include "trends/live_history.h"

#include <algorithm>
#include <chrono>
#include <set>

namespace varnik::trends {

using namespace spc;

namespace {

// Shared by the functions below, in the order in which events were marked. Nothing here locks it,
// so marking and reading must not run at the same time on different threads.
std::vector<TrendEvent> live;

// Colours are 0xRRGGBB. The switch has no default, so a compiler can warn when a new kind is added
// without a colour.
int Colour(EventKind kind) {
    switch (kind) {
    case EventKind::Go: return 0x00A000;
    case EventKind::Stop: return 0xC00000;
    case EventKind::Connection: return 0x0060C0;
    case EventKind::Transfer: return 0x8000C0;
    case EventKind::Teach: return 0xE08000;
    case EventKind::Reconnect: return 0x008080;
    case EventKind::Trouble: return 0x800000;
    case EventKind::Other: break;
    }
    return 0x606060;
}

// The kinds of the monitor's events, by their names in the log.
EventKind LoggedKind(const std::string &event) {
    // The names must match the log's spelling exactly, case included; an unlisted name still gets
    // a marker, as Other.
    static const std::pair<const char *, EventKind> Kinds[] = {
        {"started", EventKind::Go},
        {"stopped", EventKind::Stop},
        {"lost", EventKind::Trouble},
        {"reconnected", EventKind::Reconnect},
        {"ident-changed", EventKind::Connection},
        {"parameters", EventKind::Transfer},
        {"disk-full", EventKind::Trouble},
        {"write-failed", EventKind::Trouble},
        {"removed", EventKind::Trouble},
        {"lent", EventKind::Connection},
        {"returned", EventKind::Connection},
    };
    for (const auto &[name, kind] : Kinds)
        if (event == name) return kind;
    return EventKind::Other;
}

// What the link tells, as the time axis marks it.
void MarkLinkNote(const link::LinkNote &note) {
    using link::LinkEvent;
    // Notes without a case here leave no mark on the axis.
    switch (note.event) {
    case LinkEvent::PollingStarted: MarkLiveEvent(EventKind::Go, "GO"); break;
    case LinkEvent::PollingEnded: MarkLiveEvent(EventKind::Stop, "STOP"); break;
    case LinkEvent::Connecting: MarkLiveEvent(EventKind::Connection, "port " + note.text); break;
    case LinkEvent::OtherSensor:
        MarkLiveEvent(EventKind::Connection, "another sensor: " + note.outcome);
        break;
    case LinkEvent::ParametersRead: MarkLiveEvent(EventKind::Transfer, note.text); break;
    case LinkEvent::TransferDone:
        MarkLiveEvent(EventKind::Transfer, note.text + " " + note.outcome);
        break;
    case LinkEvent::SensorLost: MarkLiveEvent(EventKind::Trouble, "sensor lost"); break;
    case LinkEvent::Reconnected: MarkLiveEvent(EventKind::Reconnect, "reconnected"); break;
    default: break;
    }
}

} // namespace

void MarkLiveEvent(EventKind kind, const std::string &text) {
    const int64_t now = ChartTime(link::ToLocalTime(std::chrono::system_clock::now()));
    // New events go to the end, so the old ones stand at the front and erasing can stop at the
    // first that is young enough. An event exactly LiveSpan old stays. Old marks leave only when a
    // new one arrives, so the list can hold older ones in between.
    live.erase(live.begin(), std::find_if(live.begin(), live.end(), [&](const TrendEvent &e) {
                   return e.time >= now - LiveSpan;
               }));
    live.push_back({now, kind, text});
}

// Refers to the shared list itself: the next mark may move or erase its elements, so don't hold
// iterators or element references across one.
const std::vector<TrendEvent> &LiveEvents() {
    return live;
}

void KeepLiveEvents() {
    panel::conn.ObserveLink(MarkLinkNote);
}

void MarkTeachIn(int row) {
    MarkLiveEvent(EventKind::Teach, "TEACH row " + std::to_string(row));
}

std::vector<TrendEvent> LoggedEvents(const std::vector<std::string> &recordings, int64_t from,
                                     int64_t to) {
    // Daily recordings of one sensor can share a log; the set makes sure it is read once and its
    // events are not doubled.
    std::set<std::string> logs;
    for (const std::string &path : recordings)
        if (std::string log = link::EventLogBeside(path); !log.empty()) logs.insert(log);
    std::vector<TrendEvent> events;
    for (const std::string &log : logs)
        link::ReadEventLog(log, [&](const link::LoggedEvent &e) {
            const int64_t t = ChartTime(e.time);
            // Both ends count as inside, unlike the half-open row ranges.
            if (t < from || t > to) return;
            const std::string text = e.detail.empty() ? e.event : e.event + ": " + e.detail;
            events.push_back({t, LoggedKind(e.event), text});
        }); // a log that cannot be read leaves the recording without its markers
    // Several logs may interleave in time, so their events are sorted together; the stable sort
    // keeps events of the same time in the order they were read.
    std::stable_sort(events.begin(), events.end(),
                     [](const TrendEvent &a, const TrendEvent &b) { return a.time < b.time; });
    return events;
}

std::vector<rte::TrendMarker> Markers(const std::vector<TrendEvent> &events) {
    std::vector<rte::TrendMarker> markers;
    for (const TrendEvent &e : events)
        markers.push_back(
            {e.time, Colour(e.kind), QString::fromStdString(DateTime(e.time) + "  " + e.text)});
    return markers;
}

namespace {

// Empties the list in place, so references from LiveEvents stay valid.
void ResetLiveEventsState() {
    live.clear();
}

const rte::StateReset resetLiveEventsStateRegistration(ResetLiveEventsState);

} // namespace

} // namespace varnik::trends

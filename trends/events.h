// Events on the trends window's time axis: those of the live sensor, marked
// as they happen, and those the monitor logged beside a recording.
#pragma once

#include "rte/trend_lane.h"

#include <string>
#include <vector>

namespace varnik::trends {

enum class EventKind {
    Go,
    Stop,
    Connection, // a port change or a new identification
    Transfer,   // SEND or GET, with its target
    Teach,      // a row of the teach table taught
    Reconnect,
    Trouble, // the connection lost, the disk full, the sensor removed
    Other,
};

struct TrendEvent {
    int64_t time; // as the chart counts it
    EventKind kind;
    std::string text;
};

// Marks an event of the live sensor at the clock's time now; the marks of
// the last 24 hours are kept, as the live history keeps its readings.
void MarkLiveEvent(EventKind kind, const std::string &text);
const std::vector<TrendEvent> &LiveEvents();
// Marks from now on what the link tells: GO and STOP, a new connection or
// another sensor, SEND and GET, a lost sensor and its reconnect. Called once
// at start-up.
void KeepLiveEvents();
// Marks a teach-in of `row`.
void MarkTeachIn(int row);

// The events that the monitor logged beside these daily recordings
// ("NAME-events.csv" beside "NAME-YYYY-MM-DD.csv") between the times from and
// to; a log that cannot be read gives none.
std::vector<TrendEvent> LoggedEvents(const std::vector<std::string> &recordings, int64_t from,
                                     int64_t to);

// The chart's markers: each event in the colour of its kind, named by its
// time and text.
std::vector<rte::TrendMarker> Markers(const std::vector<TrendEvent> &events);

} // namespace varnik::trends

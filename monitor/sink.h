// What becomes of one sensor's readings and events: the daily REC files, the
// event log, the messages on standard error, and whatever else a program
// plugs in. Each sensor runs in a thread of its own, which calls its sinks
// one after the other, in that thread, in the order they were made.
//
// Calls must return quickly: polling waits while a sink works. A sink that
// may block (a network, a slow disk) hands its work to a thread of its own
// and drops what it cannot keep, counting it, rather than slow the sensor.
// A sink never throws and never ends the program: what it cannot do it tells
// as an event (Tell) or on standard error. A program's sink may tell its
// trouble ("disk-full", "write-failed") as often as it meets it: the first
// of an episode is told, the rest are counted (monitor/event_gate.h).
//
// How a program adds a sink of its own to every sensor: it registers a maker
// with AddSinkMaker after reading its settings and before Supervise starts
// the sensors' threads, as varnik-monitor's main would for a publisher:
//
//     AddSinkMaker([options](const SensorConfig &sensor, const Tell &tell) {
//         return std::make_unique<Publisher>(options, sensor.name, tell);
//     });
//
// Each sensor's thread then calls the maker once, in that thread, after the
// event log, the daily REC files and the journal were made; the sink hears
// the sensor from its "started" event to its Stopped(), and is destroyed in
// that thread when watching ends. A maker may return nullptr to add nothing
// for a sensor.
#pragma once

#include "monitor/settings.h"

#include "link/image_diff.h"
#include "link/measurement_row.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace varnik::monitor {

using WallTime = std::chrono::system_clock::time_point;

// Tells an event of the sensor to every sink of it, the teller included:
// its word as the event log writes it ("disk-full", "removed") and a detail.
using Tell = std::function<void(const std::string &event, const std::string &detail)>;

class Sink {
  public:
    virtual ~Sink() = default;

    // The sensor told its identification (one line): at start, after it was
    // lost, after the window gave it back.
    virtual void Identified(const std::string &ident) { (void)ident; }
    // The sensor does not answer since `since` (at start: none answered),
    // for the reason `why`; the next Identified tells it answers again.
    virtual void Lost(WallTime since, const std::string &why) {
        (void)since;
        (void)why;
    }
    // A measurement taken at `when`: R, G, B, X, Y, INT, C-No.
    virtual void Reading(const link::RowValues &values, WallTime when) {
        (void)values;
        (void)when;
    }
    // The sensor's RAM parameter set was read (`image`, ImageWords words):
    // the words that changed since the last read, none on the very first.
    virtual void Parameters(const uint16_t *image, const std::vector<link::WordDiff> &changed) {
        (void)image;
        (void)changed;
    }
    // An event: its word ("started", "lost", ... as the event log names it),
    // its time and a one-line detail, possibly empty.
    virtual void Event(WallTime when, const std::string &event, const std::string &detail) {
        (void)when;
        (void)event;
        (void)detail;
    }
    // SIGHUP: files are closed and opened again (after logrotate moved them).
    virtual void Reopen() {}
    // Watching ends: whatever is held back goes out now.
    virtual void Stopped() {}
};

// Makes a program's own sink for one sensor; `tell` raises an event of it.
using SinkMaker =
    std::function<std::unique_ptr<Sink>(const SensorConfig &sensor, const Tell &tell)>;

// Adds a sink to every sensor watched from now on. Not thread-safe: call it
// in the main thread before Supervise, never while sensors are watched.
void AddSinkMaker(SinkMaker maker);

} // namespace varnik::monitor

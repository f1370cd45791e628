/*
 * Ties a span of recordings to one sensor through the event log they share. The log is read whole
 * into memory, then used twice: forwards for the identification last told by the span's end, and
 * backwards to turn the stored parameter image into the one that held during the span. The parsers
 * here depend on the exact wording of the event details. Either result can be had without the
 * other: a failure over the parameters leaves the identification standing.
 */
#include "spc/recorded_sensor.h"

#include "link/event_log_reader.h"
#include "link/parafile_io.h"
#include "spc/text.h"
#include "spc/trend_set.h"

#include <charconv>
#include <set>

namespace varnik::spc {

namespace {

constexpr std::string_view Arrow = " \u2192 ";
constexpr std::string_view EventsEnd = "-events.csv";

struct Logged {
    int64_t time;
    std::string event, detail;
};

// The identification in the detail of an event, if it tells one: "DEVICE,
// IDENT" (started), "after 2.0 s, DEVICE, IDENT" (returned), "OLD → NEW"
// (ident-changed).
std::optional<std::string> IdentOf(const Logged &e) {
    if (e.event == "ident-changed") {
        // The last arrow is taken, so an arrow inside the old identification does not cut the new
        // one short.
        const size_t arrow = e.detail.rfind(Arrow);
        if (arrow == std::string::npos) return std::nullopt;
        return e.detail.substr(arrow + Arrow.size());
    }
    if (e.event != "started" && e.event != "returned") return std::nullopt;
    // A "returned" detail has one part more in front. In "after 2.0 s, DEVICE, IDENT" the first
    // comma is at 11, the search resumes at 13 and finds the one at 19, so the identification
    // starts at 21.
    size_t comma = e.detail.find(", ");
    if (e.event == "returned" && comma != std::string::npos) comma = e.detail.find(", ", comma + 2);
    if (comma == std::string::npos) return std::nullopt;
    const std::string ident = e.detail.substr(comma + 2);
    // This text stands where an identification would; giving none lets the caller keep the one
    // told earlier.
    if (ident.starts_with("no sensor answers")) return std::nullopt;
    return ident;
}

// The words a "parameters" event tells changed: "27 row 2 CTO: 150 → 180"
// each, parted by "; ", after "N words changed: ". None for "first read",
// "unchanged" or "not read: ...".
std::vector<link::WordDiff> ChangesOf(const std::string &detail) {
    std::vector<link::WordDiff> changes;
    const size_t colon = detail.find(" changed: ");
    if (colon == std::string::npos) return changes;
    std::string_view rest = std::string_view(detail).substr(colon + 10);
    while (!rest.empty()) {
        const std::string_view item = rest.substr(0, rest.find("; "));
        // The item is removed before any check can skip it, so the loop always advances. The last
        // item has no "; " after it, hence the limit to what is left.
        rest.remove_prefix(std::min(rest.size(), item.size() + 2));
        int word = -1;
        unsigned a = 0, b = 0;
        const size_t values = item.find(": "), arrow = item.find(Arrow);
        if (values == std::string_view::npos || arrow == std::string_view::npos) continue;
        // Parsing stops at the first character that is no digit, so "27 row 2 CTO" gives 27.
        // Without a leading number the word stays -1 and is dropped below.
        std::from_chars(item.data(), item.data() + item.size(), word);
        const std::string_view before = item.substr(values + 2, arrow - values - 2);
        const std::string_view after = item.substr(arrow + Arrow.size());
        std::from_chars(before.data(), before.data() + before.size(), a);
        std::from_chars(after.data(), after.data() + after.size(), b);
        // SetOfSpan uses the word as an index into the image, so none outside it may get through.
        if (word >= 0 && word < link::ImageWords)
            changes.push_back({word, static_cast<uint16_t>(a), static_cast<uint16_t>(b)});
    }
    return changes;
}

// Lists just the changes to fingerprinted words; an empty result means that the fingerprint is not
// affected.
std::string Names(const std::vector<link::WordDiff> &changes) {
    std::string names;
    for (const link::WordDiff &d : changes)
        if (Fingerprinted(d.word)) names += (names.empty() ? "" : ", ") + link::DiffLine(d);
    return names;
}

// Undoes the changes logged after the span, newest first, from the set read
// last; false, with *why, when the span's set cannot be told.
bool SetOfSpan(const std::vector<Logged> &events, int64_t from, int64_t to, uint16_t *image,
               std::string *why) {
    // Relies on the log being in time order: the first event before the span ends the walk.
    for (auto e = events.rbegin(); e != events.rend() && e->time >= from; ++e) {
        if (e->event != "parameters") continue;
        const std::vector<link::WordDiff> changes = ChangesOf(e->detail);
        // A change inside the span matters only if it touches a fingerprinted word; others are
        // undone like later ones.
        if (e->time <= to && !Names(changes).empty()) {
            *why = "the parameter set changed within the span, at " + DateTime(e->time) + " (" +
                   Names(changes) + "): take a span before or after it";
            return false;
        }
        // Nothing logged before a first read can tell what the set was then, so the walk back
        // cannot cross it.
        if (e->detail == "first read" && e->time > to) {
            *why = "the monitor knows the parameter set only from " + DateTime(e->time) +
                   ", after the span";
            return false;
        }
        // Going backwards, a word changed 150 to 180 and later 180 to 200 is set to 180, then to
        // 150.
        for (const link::WordDiff &d : changes)
            image[d.word] = d.a;
    }
    return true;
}

} // namespace

RecordedSensor RecordedSensorOf(const std::vector<std::string> &recordings, int64_t from,
                                int64_t to) {
    RecordedSensor sensor;
    std::set<std::string> logs;
    for (const std::string &path : recordings)
        if (std::string log = link::EventLogBeside(path); !log.empty()) logs.insert(log);
    // Paths without an event log add nothing to the set, and the daily files of one sensor add the
    // same log once.
    if (logs.size() != 1) {
        sensor.why = logs.empty() ? "the recording is none of varnik-monitor's daily files, which "
                                    "tell the parameter set"
                                  : "the files are the daily files of several sensors";
        return sensor;
    }
    const std::string &log = *logs.begin();
    std::vector<Logged> events;
    const link::EventLogReport read = link::ReadEventLog(log, [&](const link::LoggedEvent &e) {
        events.push_back({ChartTime(e.time), e.event, e.detail});
    });
    // Later events overwrite earlier ones; an event that tells no identification leaves the last
    // one in place.
    for (const Logged &e : events)
        if (e.time <= to)
            if (std::optional<std::string> ident = IdentOf(e)) sensor.ident = *ident;
    const std::string memory = log.substr(0, log.size() - EventsEnd.size()) + "-parameters.dat";
    // Not initialised: it holds values only once ReadParaFile has returned 0, which the order of
    // the branches below ensures.
    uint16_t image[link::ImageWords];
    std::string why;
    if (!read.refused.empty())
        sensor.why = FileName(log) + " " + read.refused;
    else if (link::ReadParaFile(memory, image, &why) != 0)
        sensor.why = FileName(memory) + " beside the recording: " + why;
    else if (SetOfSpan(events, from, to, image, &sensor.why))
        sensor.parameters = TakeFingerprint(image);
    return sensor;
}

} // namespace varnik::spc

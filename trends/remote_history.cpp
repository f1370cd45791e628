/*
 * Carries a bus sensor's readings, gaps, counts and texts from the watcher's thread into rows and
 * words kept for the GUI thread. The watcher's hooks write into an inbox under its mutex and post
 * a deferred call; Take() then empties the inbox, appends the rows and trims them. Open() resolves
 * the URL against the access set earlier before it starts the watcher. The source texts read only
 * what Take() has moved, so they need no lock.
 */
#include "trends/remote_history.h"

#include "bus/state_text.h"
#include "rte/deferred.h"
#include "spc/text.h"
#include "trends/live_history.h"

#include <mutex>
#include <variant>
#include <vector>

namespace varnik::trends {

using namespace spc;

// A readings message, or a seam where messages were missed.
struct SeamArrived {};
using Arrival = std::variant<std::vector<bus::BusReading>, SeamArrived>;

namespace {

constexpr auto LongestAhead = std::chrono::hours(1);

bus::BusAccess &KeptAccess() {
    static bus::BusAccess access; // set once at start, before any window opens
    return access;
}

} // namespace

const bus::BusAccess &RemoteAccess() {
    return KeptAccess();
}

// What the library's thread hands over, taken in the GUI thread.
struct RemoteInbox {
    std::mutex mutex;
    std::vector<Arrival> arrivals;
    std::string sensor, connection; // the latest, empty when none came
    bool connected = false;
    bus::WatchCounts counts;
    bool posted = false; // a call to take them is on its way
    void (*arrived)() = nullptr;

    // Runs `put` under the lock and asks the GUI thread to take what came.
    template <class F> void Put(F put) {
        std::lock_guard lock(mutex);
        put();
        // Messages that come before the GUI thread gets to Take() share one call: the first finds
        // `posted` false and posts, the next ones only add. Take() clears the flag under the same
        // lock, so whatever comes later posts again.
        if (!std::exchange(posted, true)) rte::PostDeferredCall(arrived);
    }
};

namespace {

// Each hook holds its own share of the inbox, which therefore lives as long as a hook does, even
// past the RemoteHistory.
bus::WatchHooks Hooks(const std::shared_ptr<RemoteInbox> &inbox) {
    return {
        .readings =
            [inbox](const std::vector<bus::BusReading> &readings) {
                // Readings and gaps go into one queue, so Take() breaks the rows exactly where
                // messages were missed; of the counts and texts only the latest is kept.
                inbox->Put([&] { inbox->arrivals.emplace_back(readings); });
            },
        .gap = [inbox] { inbox->Put([&] { inbox->arrivals.emplace_back(SeamArrived{}); }); },
        .counts = [inbox](const bus::WatchCounts &c) { inbox->Put([&] { inbox->counts = c; }); },
        .state =
            [inbox](const bus::BusState &s) {
                inbox->Put([&] { inbox->sensor = bus::StateText(s); });
            },
        .connection =
            [inbox](bool up, const std::string &text) {
                inbox->Put([&] {
                    inbox->connection = text;
                    inbox->connected = up;
                });
            }};
}

} // namespace

void SetRemoteAccess(bus::BusAccess access) {
    KeptAccess() = std::move(access);
}

// Members are built in the order the class declares them: inbox_ must stay declared before
// watcher_, whose hooks copy it.
RemoteHistory::RemoteHistory(bus::BusAccess access, void (*arrived)())
    : url_(bus::BrokerText(access.url) + "/" + access.url.topic),
      inbox_(std::make_shared<RemoteInbox>()), watcher_(access, access.url.topic, Hooks(inbox_)) {
    // Must be set before Start(), as Put() posts this pointer from the hooks.
    inbox_->arrived = arrived;
}

RemoteHistory::~RemoteHistory() {
    watcher_.Stop();
}

std::unique_ptr<RemoteHistory> RemoteHistory::Open(const std::string &url, void (*arrived)(),
                                                   std::string *error) {
    // A copy, so that what this URL brings does not reach the access kept for the next sensor.
    bus::BusAccess access = RemoteAccess();
    if (!bus::ResolveAccess(url, &access, error)) return nullptr;
    if (access.url.topic.empty()) {
        *error = "the URL names no sensor: mqtt://host[:port]/PREFIX/NAME";
        return nullptr;
    }
    auto remote = std::make_unique<RemoteHistory>(access, arrived);
    // On failure the object is destroyed here, so Stop() also runs on a watcher that did not
    // start.
    if (!remote->watcher_.Start(error)) return nullptr;
    return remote;
}

bool RemoteHistory::Take() {
    std::vector<Arrival> arrivals;
    {
        std::lock_guard lock(inbox_->mutex);
        if (!std::exchange(inbox_->posted, false)) return false;
        // Swapped out under the lock and worked through after it, so the library's thread does not
        // wait while rows are appended.
        arrivals.swap(inbox_->arrivals);
        if (!inbox_->sensor.empty()) sensor_ = std::exchange(inbox_->sensor, {});
        // `connected` counts only together with a text: its initial false would otherwise report
        // the broker as lost before the first word of the connection came.
        if (!inbox_->connection.empty()) {
            connection_ = std::exchange(inbox_->connection, {});
            brokerLost_ = !inbox_->connected;
        }
        counts_ = inbox_->counts;
    }
    const auto latest = std::chrono::system_clock::now() + LongestAhead;
    for (const Arrival &a : arrivals) {
        if (std::holds_alternative<SeamArrived>(a)) {
            set_.Data()->Break();
            continue;
        }
        for (const bus::BusReading &r : std::get<std::vector<bus::BusReading>>(a)) {
            // With the clock at 12:00:00 a reading timed 13:00:00 is still kept, one timed
            // 13:00:01 is only counted.
            if (r.when > latest) {
                ++ahead_;
                continue;
            }
            set_.Append({link::ToLocalTime(r.when), r.values});
        }
        DropOld(*set_.Data());
    }
    return true;
}

std::string RemoteHistory::SourceText() const {
    const rte::TrendData &data = *set_.Data();
    std::string text = "BUS " + url_ + ": " +
                       (brokerLost_ ? "broker lost, the sensor was last: " : "") + sensor_ + ", " +
                       connection_ + "; ";
    // The time of the first row can be told only when there is a row.
    text += data.Size() == 0
                ? "no readings yet"
                : Grouped(data.Size()) + " readings since " + DateTime(data.Time(data.First())) +
                      " (the last 24 hours are kept)";
    if (counts_.missed > 0) text += "; " + Counted(counts_.missed, "readings message") + " missed";
    if (counts_.repeated > 0) text += ", " + Grouped(counts_.repeated) + " repeated";
    if (counts_.refused > 0) text += ", " + Grouped(counts_.refused) + " refused";
    if (ahead_ > 0)
        text +=
            "; " + Counted(ahead_, "reading") + " timed over an hour ahead of this clock left out";
    return text;
}

std::string RemoteHistory::SourceName() const {
    return "BUS: " + sensor_ + " at " + url_;
}

} // namespace varnik::trends

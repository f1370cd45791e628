#include "trends/remote_history.h"

#include "rte/deferred.h"
#include "spc/text.h"
#include "trends/live_history.h"

#include <mutex>
#include <variant>
#include <vector>

namespace varnik::trends {

using namespace spc;

namespace {

// A readings message, or the number of messages missed before the next.
using Arrival = std::variant<std::vector<bus::BusReading>, long long>;

std::string StateText(const bus::BusState &s) {
    return std::string("sensor ") + (s.online ? "online" : "offline") + ": " +
           (s.ident.empty() ? "no identification" : s.ident) + " on " + s.port;
}

} // namespace

// What the library's thread hands over, taken in the GUI thread.
struct RemoteInbox {
    std::mutex mutex;
    std::vector<Arrival> arrivals;
    std::string sensor, connection; // the latest, empty when none came
    bool posted = false;            // a call to take them is on its way
    void (*arrived)() = nullptr;

    // Runs `put` under the lock and asks the GUI thread to take what came.
    template <class F> void Put(F put) {
        std::lock_guard lock(mutex);
        put();
        if (!std::exchange(posted, true)) rte::PostDeferredCall(arrived);
    }
};

namespace {

bus::WatchHooks Hooks(const std::shared_ptr<RemoteInbox> &inbox) {
    return {
        .readings =
            [inbox](const std::vector<bus::BusReading> &readings) {
                inbox->Put([&] { inbox->arrivals.emplace_back(readings); });
            },
        .gap =
            [inbox](long long missed) {
                if (missed > 0) inbox->Put([&] { inbox->arrivals.emplace_back(missed); });
            },
        .state =
            [inbox](const bus::BusState &s) { inbox->Put([&] { inbox->sensor = StateText(s); }); },
        .connection =
            [inbox](bool, const std::string &text) {
                inbox->Put([&] { inbox->connection = text; });
            }};
}

} // namespace

RemoteHistory::RemoteHistory(bus::BusAccess access, void (*arrived)())
    : url_(bus::BrokerText(access.url) + "/" + access.url.topic),
      inbox_(std::make_shared<RemoteInbox>()), watcher_(access, access.url.topic, Hooks(inbox_)) {
    inbox_->arrived = arrived;
}

RemoteHistory::~RemoteHistory() {
    watcher_.Stop();
}

std::unique_ptr<RemoteHistory> RemoteHistory::Open(const std::string &url, void (*arrived)(),
                                                   std::string *error) {
    bus::BusAccess access;
    if (!bus::ParseBusUrl(url, &access.url, error)) return nullptr;
    if (access.url.topic.empty()) {
        *error = "the URL names no sensor: mqtt://host[:port]/PREFIX/NAME";
        return nullptr;
    }
    auto remote = std::make_unique<RemoteHistory>(access, arrived);
    if (!remote->watcher_.Start(error)) return nullptr;
    return remote;
}

bool RemoteHistory::Take() {
    std::vector<Arrival> arrivals;
    {
        std::lock_guard lock(inbox_->mutex);
        if (!std::exchange(inbox_->posted, false)) return false;
        arrivals.swap(inbox_->arrivals);
        if (!inbox_->sensor.empty()) sensor_ = std::exchange(inbox_->sensor, {});
        if (!inbox_->connection.empty()) connection_ = std::exchange(inbox_->connection, {});
    }
    for (const Arrival &a : arrivals) {
        if (const long long *missed = std::get_if<long long>(&a)) {
            missed_ += *missed;
            set_.Data()->Break();
            continue;
        }
        for (const bus::BusReading &r : std::get<std::vector<bus::BusReading>>(a))
            set_.Append({link::ToLocalTime(r.when), r.values});
        DropOld(*set_.Data());
    }
    return true;
}

std::string RemoteHistory::SourceText() const {
    const rte::TrendData &data = *set_.Data();
    std::string text = "BUS " + url_ + ": " + sensor_ + ", " + connection_ + "; ";
    text += data.Size() == 0
                ? "no readings yet"
                : Grouped(data.Size()) + " readings since " + DateTime(data.Time(data.First())) +
                      " (the last 24 hours are kept)";
    if (missed_ > 0) text += "; " + Counted(missed_, "readings message") + " missed";
    return text;
}

std::string RemoteHistory::SourceName() const {
    return "BUS: " + sensor_ + " at " + url_;
}

} // namespace varnik::trends

// varnik-ctl watch: a sensor on the plant bus, its readings printed as REC
// rows as they come, until -n rows or SIGINT. What the bus tells besides
// (the sensor's state, a lost broker, messages missed, repeated or refused)
// goes to standard error, every control character in it escaped, so that
// no text from the bus can move the cursor or forge a line.
#include "bus/state_text.h"
#include "bus/watcher.h"
#include "ctl/commands.h"
#include "ctl/interrupt.h"

#include <condition_variable>
#include <mutex>
#include <optional>

namespace varnik::ctl {

namespace {

// So long connected without a state or readings of the topic: nobody
// publishes under it (a publisher's state is retained, and comes at once).
constexpr std::chrono::seconds Silence{5};

// What the watcher's thread hands the main thread.
struct Watched {
    std::mutex mutex;
    std::condition_variable changed;
    std::string rows, messages;
    bool heard = false; // a state or readings of the topic came
    std::optional<std::chrono::steady_clock::time_point> connected;
};

bus::WatchHooks Hooks(Watched &w) {
    auto tell = [&w](const std::string &message) {
        std::lock_guard lock(w.mutex);
        w.messages += bus::Printable(message) + "\n";
        w.changed.notify_one();
    };
    return {.readings =
                [&w](const std::vector<bus::BusReading> &readings) {
                    std::lock_guard lock(w.mutex);
                    w.heard = true;
                    for (const bus::BusReading &r : readings)
                        link::AppendMeasurementRow(&w.rows, r.values, link::ToLocalTime(r.when));
                    w.changed.notify_one();
                },
            .gap = nullptr,
            .counts = [tell](const bus::WatchCounts &c) { tell(bus::CountsText(c)); },
            .state =
                [&w, tell](const bus::BusState &s) {
                    {
                        std::lock_guard lock(w.mutex);
                        w.heard = true;
                    }
                    tell(bus::StateText(s));
                },
            .connection =
                [&w, tell](bool connected, const std::string &text) {
                    {
                        std::lock_guard lock(w.mutex);
                        if (connected && !w.connected)
                            w.connected = std::chrono::steady_clock::now();
                    }
                    tell(text);
                }};
}

// A message on standard error, after the local time with `stamp`.
void Say(const std::string &message, bool stamp) {
    std::string line;
    if (stamp) {
        link::AppendRowTime(&line, link::ToLocalTime(std::chrono::system_clock::now()));
        line += ' ';
    }
    Fail(ExitDone, line + message);
}

// The rows to print at once, at most `left` of them (0: all).
std::string TakeRows(std::string *rows, long long *left) {
    if (*left == 0) return std::exchange(*rows, {});
    size_t end = 0;
    while (*left > 0 && end < rows->size()) {
        end = rows->find('\n', end) + 1;
        --*left;
    }
    std::string taken = rows->substr(0, end);
    rows->erase(0, end);
    if (*left == 0) *left = -1; // all printed
    return taken;
}

} // namespace

int Watch(const Options &o) {
    bus::BusAccess access = o.access;
    std::string error;
    if (!bus::ResolveAccess(o.file, &access, &error)) return Fail(ExitUsage, error);
    const std::string topic = o.topic.empty() ? access.url.topic : o.topic;
    if (topic.empty())
        return Fail(ExitUsage,
                    "watch needs the sensor's topic: mqtt://host/PREFIX/NAME or --topic");
    HoldInterrupt();
    Watched w;
    bus::Watcher watcher(access, topic, Hooks(w));
    if (!watcher.Start(&error)) return Fail(ExitUsage, error);
    int code = Output(link::MeasurementHeader);
    bool silenceTold = false;
    for (long long left = o.count; code == ExitDone && left >= 0 && !Interrupted();) {
        std::unique_lock lock(w.mutex);
        w.changed.wait_for(lock, std::chrono::milliseconds(100));
        for (size_t end; (end = w.messages.find('\n')) != std::string::npos;) {
            Say(w.messages.substr(0, end), o.stamp);
            w.messages.erase(0, end + 1);
        }
        if (!w.heard && !silenceTold && w.connected &&
            std::chrono::steady_clock::now() - *w.connected >= Silence) {
            silenceTold = true;
            Say("no publisher on " + bus::Printable(topic) + ": no state and no readings within " +
                    std::to_string(Silence.count()) +
                    " s (is varnik-monitor publishing this sensor, under this prefix?)",
                o.stamp);
        }
        code = Output(TakeRows(&w.rows, &left));
    }
    watcher.Stop();
    return code;
}

} // namespace varnik::ctl

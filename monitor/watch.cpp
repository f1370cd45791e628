// Watching one sensor: the link polls and reconnects; what it tells becomes
// readings, parameter sets and events for the sensor's sinks.
#include "monitor/watch.h"

#include "link/connection.h"
#include "link/ident_text.h"
#include "monitor/parameter_memory.h"
#include "rte/utility.h"

#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <optional>
#include <thread>

namespace varnik::monitor {

namespace {

constexpr std::chrono::milliseconds Slice(20); // while lent, between two looks at the requests

// "5.2 s"
std::string Seconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", seconds);
    return text;
}

std::string FirstLine(const std::string &text) {
    return text.substr(0, text.find('\n'));
}

// The sensor's identification as one line, without the blanks that pad it.
std::string IdentLine(const char *szIdent) {
    std::string ident = link::IdentText(szIdent);
    ident.erase(ident.find_last_not_of(' ') + 1);
    return ident;
}

class Watch {
  public:
    Watch(const SensorConfig &sensor, const std::string &dataDir, WatchControl &control)
        : sensor_(sensor), control_(control),
          memory_((std::filesystem::path(dataDir) / (sensor.name + "-parameters.dat")).string()) {
        sinks_ =
            MakeSinks(sensor, dataDir, [this](const std::string &event, const std::string &detail) {
                Tell(event, detail);
            });
    }
    void Run();

  private:
    void Hear(const link::LinkNote &note);
    double Gap(const link::LinkNote &note) const;
    void Between();
    void Tell(const std::string &event, const std::string &detail);
    bool Connect();
    std::string Connection(bool answered) const;
    void Begin(bool answered);
    void Identified();
    void ReadParameters();
    void TakeParameters(const uint16_t *image);
    double Lend();
    void ReopenIfAsked();

    const SensorConfig &sensor_;
    WatchControl &control_;
    link::Connection link_; // the sensor's own
    std::vector<std::unique_ptr<Sink>> sinks_;
    ParameterMemory memory_;
    std::string ident_;                   // the identification last told
    std::string identRead_;               // the one the connection read last
    std::string why_;                     // why the last connection got no sensor
    bool ramRead_ = false;                // the connection read the RAM set into pp
    bool readDue_ = false;                // the RAM set is read between the next two cycles
    bool quietLoss_ = false;              // a loss already told by the event of its connection
    std::optional<WallTime> lastReading_; // of this connection
    std::deque<std::pair<std::string, std::string>> told_; // events waiting for the sinks
    bool telling_ = false;
};

void Watch::Run() {
    link_.ObserveLink([this](const link::LinkNote &note) { Hear(note); });
    link_.SetBetweenCycles([this] { Between(); });
    link_.reconnect = true;
    bool answered = Connect();
    Tell("started", Connection(answered));
    Begin(answered);
    while (!control_.stop) {
        link_.GetData(); // ends for a stop, a loan, or another sensor, which is watched on
        if (!control_.lend || control_.stop) continue;
        const double seconds = Lend();
        if (control_.stop) break;
        answered = Connect();
        Tell("returned", "after " + Seconds(seconds) + ", " + Connection(answered));
        Begin(answered);
    }
    link_.ClosePort();
    Tell("stopped", "");
    for (auto &sink : sinks_)
        sink->Stopped();
}

void Watch::Hear(const link::LinkNote &note) {
    using link::LinkEvent;
    switch (note.event) {
    case LinkEvent::Measured:
        lastReading_ = note.when;
        for (auto &sink : sinks_)
            sink->Reading(note.reading, note.when);
        break;
    case LinkEvent::IdentRead: identRead_ = IdentLine(note.ident.c_str()); break;
    case LinkEvent::ParametersRead: ramRead_ = true; break;
    case LinkEvent::SensorLost: {
        if (!quietLoss_) Tell("lost", note.failure);
        const auto since =
            note.when - std::chrono::duration_cast<std::chrono::system_clock::duration>(
                            std::chrono::duration<double>(note.seconds));
        const std::string why = quietLoss_ ? "no sensor answers: " + why_ : note.failure;
        for (auto &sink : sinks_)
            sink->Lost(since, why);
        break;
    }
    case LinkEvent::Reconnected:
    case LinkEvent::OtherSensor: // polling ends, and begins again with it
        Tell("reconnected", "after " + Seconds(Gap(note)));
        Identified();
        readDue_ = true;
        break;
    default: break;
    }
}

// How long a lost sensor gave no reading: from its last one, or, when it
// gave none, from when it was found missing.
double Watch::Gap(const link::LinkNote &note) const {
    if (!lastReading_) return note.seconds;
    return std::chrono::duration<double>(note.when - *lastReading_).count();
}

void Watch::Between() {
    ReopenIfAsked();
    if (control_.stop || control_.lend) return link_.StopPolling();
    if (readDue_ && !link_.SensorLost()) ReadParameters();
}

// An event a sink raises while the sinks hear another follows that one.
void Watch::Tell(const std::string &event, const std::string &detail) {
    told_.emplace_back(event, detail);
    if (telling_) return;
    telling_ = true;
    while (!told_.empty()) {
        const auto [word, text] = std::move(told_.front());
        told_.pop_front();
        const WallTime now = std::chrono::system_clock::now();
        for (auto &sink : sinks_)
            sink->Event(now, word, text);
    }
    telling_ = false;
}

// A new connection on the sensor's device: its identification, then its RAM.
bool Watch::Connect() {
    ramRead_ = false;
    identRead_.clear();
    lastReading_.reset();
    link_.InitRS232(1, sensor_.device);
    if (link_.ret < 0)
        why_ = FirstLine(link_.portFault);
    else if (link_.szIdent[0] == '\0')
        why_ = std::string("no identification: ") + link_.szFailure;
    else
        return true;
    return false;
}

// "/dev/ttyUSB0, VIRTUAL RGB COLOUR SENSOR  SIM 1.0", or why none answers.
std::string Watch::Connection(bool answered) const {
    return sensor_.device + ", " + (answered ? identRead_ : "no sensor answers: " + why_);
}

// A sensor that did not answer is waited for as a lost one, whose loss its
// connection's event told already.
void Watch::Begin(bool answered) {
    if (!answered) {
        quietLoss_ = true;
        link_.AwaitSensor(); // lost now, not at a cycle before the sensor was lent
        quietLoss_ = false;
        return;
    }
    Identified();
    if (ramRead_)
        TakeParameters(link_.pp);
    else
        readDue_ = true;
}

void Watch::Identified() {
    const std::string &ident = identRead_;
    if (!ident_.empty() && ident != ident_) Tell("ident-changed", ident_ + " \u2192 " + ident);
    ident_ = ident;
    for (auto &sink : sinks_)
        sink->Identified(ident);
}

// The RAM set, read between two cycles with GET's pacing, once: a sensor that
// does not give it is read again after its next reconnect.
void Watch::ReadParameters() {
    readDue_ = false;
    uint16_t image[link::ImageWords];
    link_.WaitPacing();
    const bool read = link_.ReadParameters(false, image);
    link_.WaitPacing();
    if (read)
        TakeParameters(image);
    else
        Tell("parameters", std::string("not read: ") + link_.szFailure);
}

void Watch::TakeParameters(const uint16_t *image) {
    std::vector<link::WordDiff> changed;
    Tell("parameters", memory_.Take(image, &changed));
    for (auto &sink : sinks_)
        sink->Parameters(image, changed);
}

// The port closed for the window until it gives the sensor back or the
// monitor stops; the seconds it was lent.
double Watch::Lend() {
    link_.ClosePort();
    const double began = rte::Timer();
    Tell("lent", "lent to the window");
    control_.lend = false;
    control_.lent = true;
    control_.changed();
    while (!control_.stop && !control_.giveBack) {
        std::this_thread::sleep_for(Slice);
        ReopenIfAsked();
    }
    control_.giveBack = false;
    control_.lent = false;
    control_.changed();
    return rte::Timer() - began;
}

void Watch::ReopenIfAsked() {
    if (!control_.reopen.exchange(false)) return;
    for (auto &sink : sinks_)
        sink->Reopen();
}

} // namespace

void WatchSensor(const SensorConfig &sensor, const std::string &dataDir, WatchControl &control) {
    Watch(sensor, dataDir, control).Run();
    control.changed();
}

} // namespace varnik::monitor

// The bus sink hands everything to its publisher, which works in a thread of
// its own; the publisher's reports wait for the sensor's thread to tell them.
#include "monitor/bus_sink.h"

#include "bus/publisher.h"
#include "link/protocol.h"

#include <filesystem>
#include <mutex>

namespace varnik::monitor {

namespace {

bus::PublisherOptions Options(const SensorConfig &sensor, const std::string &dataDir) {
    bus::PublisherOptions options;
    std::string error; // the settings were checked when they were read
    BusAccessOf(sensor.bus, &options.access, &error);
    options.root = sensor.bus.prefix + "/" + sensor.name;
    options.spoolFolder = (std::filesystem::path(dataDir) / "bus-spool" / sensor.name).string();
    options.bufferBytes = static_cast<uint64_t>(sensor.bus.bufferMb) << 20;
    return options;
}

class BusSink : public Sink {
  public:
    BusSink(const SensorConfig &sensor, const std::string &dataDir, Tell tell)
        : tell_(std::move(tell)), device_(sensor.device), dataDir_(dataDir), name_(sensor.name),
          publisher_(Options(sensor, dataDir),
                     [this](const std::string &event, const std::string &detail) {
                         std::lock_guard lock(mutex_);
                         reports_.emplace_back(event, detail);
                     }) {}

    void Identified(const std::string &ident) override {
        ident_ = ident;
        Start();
        publisher_.Online(ident);
        Relay();
    }
    void Lost(WallTime since, const std::string &why) override {
        Start();
        publisher_.Lost(since, why);
        Relay();
    }
    void Reading(const link::RowValues &values, WallTime when) override {
        publisher_.Reading({when, values});
        Relay();
    }
    void Parameters(const uint16_t *image, const std::vector<link::WordDiff> &changed) override {
        std::vector<int> words;
        for (const link::WordDiff &diff : changed)
            words.push_back(diff.word);
        publisher_.Parameters(bus::Clock::now(), ident_,
                              std::vector<uint16_t>(image, image + link::ImageWords), words);
        Relay();
    }
    void Event(WallTime when, const std::string &event, const std::string &detail) override {
        Start();
        publisher_.Event(when, event, detail);
        Relay();
    }
    void Stopped() override {
        publisher_.Stop();
        Relay();
    }

  private:
    // Publishing begins with the sensor's first news, before its first
    // reading: what the record holds and the bus never had (a monitor
    // killed before it kept its last readings) goes first.
    void Start() {
        if (started_) return;
        started_ = true;
        std::string error;
        if (!publisher_.Start(device_, &error)) return tell_("bus", error);
        bool hole = false;
        const auto rows = RecordedAfter(dataDir_, name_, publisher_.NewestKeptMs(), &hole);
        publisher_.Recovered(rows, hole);
        if (!rows.empty())
            tell_("bus", "sending " + std::to_string(rows.size()) +
                             " readings of the record that the bus did not have");
    }

    // The publisher's reports become events of the sensor, in its thread.
    void Relay() {
        std::vector<std::pair<std::string, std::string>> reports;
        {
            std::lock_guard lock(mutex_);
            reports.swap(reports_);
        }
        for (const auto &[event, detail] : reports)
            tell_(event, detail);
    }

    Tell tell_;
    const std::string device_, dataDir_, name_;
    std::string ident_;
    bool started_ = false;
    std::mutex mutex_; // of reports_
    std::vector<std::pair<std::string, std::string>> reports_;
    bus::Publisher publisher_; // last: its thread ends before the rest goes
};

} // namespace

std::unique_ptr<Sink> MakeBusSink(const SensorConfig &sensor, const std::string &dataDir,
                                  Tell tell) {
    return std::make_unique<BusSink>(sensor, dataDir, std::move(tell));
}

} // namespace varnik::monitor

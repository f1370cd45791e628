// The outputs of every sensor the monitor watches.
#include "monitor/daily_rec.h"
#include "monitor/event_gate.h"
#include "monitor/event_log.h"
#include "monitor/journal.h"
#include "monitor/watch.h"

#include <filesystem>

namespace varnik::monitor {

namespace {

std::vector<SinkMaker> &SinkMakers() {
    static std::vector<SinkMaker> makers; // filled before any sensor's thread starts
    return makers;
}

} // namespace

void AddSinkMaker(SinkMaker maker) {
    SinkMakers().push_back(std::move(maker));
}

std::vector<std::unique_ptr<Sink>> MakeSinks(const SensorConfig &sensor, const std::string &dataDir,
                                             const Tell &tell) {
    const std::filesystem::path dir(dataDir);
    std::vector<std::unique_ptr<Sink>> sinks;
    sinks.push_back(MakeEventLogSink((dir / (sensor.name + "-events.csv")).string()));
    sinks.push_back(MakeDailyRecSink(dataDir, sensor.name, sensor.keepDays, tell));
    sinks.push_back(MakeJournalSink(sensor.name));
    // A program's sink tells its own trouble once an episode (event_gate.h).
    for (const SinkMaker &maker : SinkMakers())
        if (std::unique_ptr<Sink> sink = maker(sensor, GatedTell(sensor.name, tell)))
            sinks.push_back(std::move(sink));
    return sinks;
}

} // namespace varnik::monitor

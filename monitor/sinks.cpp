// The outputs of every sensor the monitor watches.
#include "monitor/daily_rec.h"
#include "monitor/event_log.h"
#include "monitor/journal.h"
#include "monitor/watch.h"

#include <filesystem>

namespace varnik::monitor {

std::vector<std::unique_ptr<Sink>> MakeSinks(const SensorConfig &sensor, const std::string &dataDir,
                                             const Tell &tell) {
    const std::filesystem::path dir(dataDir);
    std::vector<std::unique_ptr<Sink>> sinks;
    sinks.push_back(MakeEventLogSink((dir / (sensor.name + "-events.csv")).string()));
    sinks.push_back(MakeDailyRecSink(dataDir, sensor.name, sensor.keepDays, tell));
    sinks.push_back(MakeJournalSink(sensor.name));
    return sinks;
}

} // namespace varnik::monitor

// varnik-monitor: every sensor of a line watched unattended, each at the
// line's rate, into daily REC files and an event log. No widgets, no display.
#include "monitor/bus_sink.h"
#include "monitor/journal.h"
#include "monitor/settings.h"
#include "monitor/start_checks.h"
#include "monitor/supervisor.h"
#include "rte/build_info.h"

#include <QCoreApplication>
#include <cstdio>

using namespace varnik::monitor;

int main(int argc, char **argv) {
    if (const std::string refused = HoldSignals(); !refused.empty()) { // before any thread
        Log(PriorityError, refused);
        return ExitSystem;
    }
    QCoreApplication application(argc, argv); // the serial port wants one
    Settings settings;
    std::string error;
    if (!ParseCommandLine(argc, argv, &settings, &error)) {
        Log(PriorityError, error);
        std::fputs(Usage, stderr);
        return ExitUsage;
    }
    if (settings.help || settings.version) {
        if (settings.help)
            std::printf("%s%s", Usage, Help);
        else
            std::printf("varnik-monitor %s\n", VARNIK_VERSION);
        return ExitDone;
    }
    if (!PrepareDataDir(settings.dataDir, &error)) {
        Log(PriorityError, "cannot make or write the data folder " + error);
        return ExitCantCreate;
    }
    if (error = RaiseFileLimit(FilesNeeded(settings.sensors.size())); !error.empty()) {
        Log(PriorityError, error);
        return ExitSystem;
    }
    if (error = LockSensors(settings); !error.empty()) {
        Log(PriorityError, error);
        return ExitInUse;
    }
    AddSinkMaker([dataDir = settings.dataDir](const SensorConfig &sensor, const Tell &tell) {
        return sensor.bus.url.empty() ? nullptr : MakeBusSink(sensor, dataDir, tell);
    });
    return Supervise(settings);
}

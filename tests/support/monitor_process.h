// varnik-monitor run as its own program, as a service runs it, with its data
// and runtime folders in a temporary folder; and what it wrote there. The
// window's side looks for the services' sockets in that folder too, so that
// a monitor installed on the machine is not met.
#pragma once

#include "link/event_log_reader.h"
#include "link/rec_reader.h"

#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <string>
#include <vector>

namespace testenv {

// Waits until the condition holds, letting events run; false when `seconds`
// passed first.
bool WaitUntil(const std::function<bool()> &condition, double seconds);

class MonitorProcess {
  public:
    MonitorProcess();
    ~MonitorProcess(); // a monitor still running is stopped

    // Starts it with these arguments and --data-dir, its runtime folder in
    // XDG_RUNTIME_DIR; standard error into a file.
    void Start(const QStringList &args);
    void Signal(int signal);
    // Sends the signal and waits for the end: the exit code, -1 when it did
    // not end normally within `seconds`.
    int Stop(int signal, double seconds = 10);
    std::string Stderr() const;

    // The sensor's events, and their words in order.
    std::vector<varnik::link::LoggedEvent> Events(const std::string &sensor) const;
    std::vector<std::string> EventWords(const std::string &sensor) const;
    // The first event with that word; empty when there is none.
    std::string Detail(const std::string &sensor, const std::string &event) const;
    // The rows of every daily file of the sensor, oldest first; each file
    // must be read whole, without a line skipped.
    std::vector<varnik::link::RecRow> Rows(const std::string &sensor) const;

    QTemporaryDir dir;
    std::string dataDir, runtimeDir;
    QProcess process;
};

} // namespace testenv

/*
 * Runs the monitor as a child process and reads back what it left on disk. The constructor settles
 * the folders, Start passes them on by environment and argument, and Signal and Stop act on the
 * running process. The reading methods open the files anew at each call, so a test can ask them
 * repeatedly while the monitor still writes, typically inside WaitUntil.
 */
#include "tests/support/monitor_process.h"

#include "lending/protocol.h"

#include <QCoreApplication>
#include <QThread>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace testenv {

// The condition is tested before the clock, so one that holds already gives true even with 0
// seconds. Events are handled between tests because Qt sockets and timers in the test would
// otherwise stand still.
bool WaitUntil(const std::function<bool()> &condition, double seconds) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > seconds * 1000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(20);
    }
    return true;
}

MonitorProcess::MonitorProcess() {
    // Just a path: no folder is made for it here, unlike the runtime folder, which gets the
    // owner-only mode that XDG_RUNTIME_DIR requires.
    dataDir = dir.filePath("data").toStdString();
    runtimeDir = dir.filePath("run").toStdString();
    ::mkdir(runtimeDir.c_str(), 0700);
    // The services' sockets of this machine, if any run, are none of a test's.
    varnik::lending::SetServiceRoot(dir.filePath("services").toStdString());
}

MonitorProcess::~MonitorProcess() {
    // SIGKILL cannot be caught or ignored. This body runs before the members go, so the process
    // has ended when its folder is removed.
    if (process.state() != QProcess::NotRunning) Stop(SIGKILL);
}

void MonitorProcess::Start(const QStringList &args) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtimeDir));
    // systemd sets this for a process whose output goes to the journal; here standard error goes
    // to a file, so an inherited value would be untrue.
    env.remove("JOURNAL_STREAM");
    process.setProcessEnvironment(env);
    process.setStandardErrorFile(dir.filePath("stderr"));
    process.start(QCoreApplication::applicationDirPath() + "/varnik-monitor",
                  QStringList(args) << "--data-dir" << QString::fromStdString(dataDir));
    // A failed assertion leaves only this function; the calling test goes on unless it checks for
    // fatal failures.
    ASSERT_TRUE(process.waitForStarted(5000));
}

void MonitorProcess::Signal(int signal) {
    ::kill(static_cast<pid_t>(process.processId()), signal);
}

// A process that dies of the signal itself counts as crashed and gives -1, so Stop(SIGKILL) does
// too; an exit code comes only from a program that handled the signal and returned.
int MonitorProcess::Stop(int signal, double seconds) {
    Signal(signal);
    if (!process.waitForFinished(static_cast<int>(seconds * 1000))) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

std::string MonitorProcess::Stderr() const {
    std::ifstream in(dir.filePath("stderr").toStdString());
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<varnik::link::LoggedEvent> MonitorProcess::Events(const std::string &sensor) const {
    std::vector<varnik::link::LoggedEvent> events;
    varnik::link::ReadEventLog(dataDir + "/" + sensor + "-events.csv",
                               [&](const varnik::link::LoggedEvent &e) { events.push_back(e); });
    return events;
}

std::vector<std::string> MonitorProcess::EventWords(const std::string &sensor) const {
    std::vector<std::string> words;
    for (const auto &e : Events(sensor))
        words.push_back(e.event);
    return words;
}

std::string MonitorProcess::Detail(const std::string &sensor, const std::string &event) const {
    for (const auto &e : Events(sensor))
        if (e.event == event) return e.detail;
    return {};
}

std::vector<varnik::link::RecRow> MonitorProcess::Rows(const std::string &sensor) const {
    std::vector<std::string> files;
    std::error_code ec;
    // With an error code passed, a missing data folder gives no entries instead of an exception,
    // and so no rows.
    for (const auto &entry : std::filesystem::directory_iterator(dataDir, ec)) {
        const std::string name = entry.path().filename().string();
        // The "-2" keeps out the sensor's "-events.csv".
        if (name.starts_with(sensor + "-2")) files.push_back(entry.path().string());
    }
    // Directory entries come in no set order; sorting the names puts the rows in sequence.
    std::sort(files.begin(), files.end());
    std::vector<varnik::link::RecRow> rows;
    for (const std::string &file : files) {
        const varnik::link::RecReport report = varnik::link::ReadRecFile(
            file, [&](const varnik::link::RecRow &r) { rows.push_back(r); });
        EXPECT_EQ(report.skipped, 0) << file;
        // A cut last line is accepted while the monitor runs, as it may be in the middle of
        // writing it; after its end it fails the test.
        EXPECT_FALSE(report.cutLast && process.state() == QProcess::NotRunning) << file;
    }
    return rows;
}

} // namespace testenv

// Soak of varnik-monitor: a virtual sensor at the line's rate pulled out
// every so often, as an operator would run both: varnik-sim --line-rate
// --unplug-every S --replug-after R, and varnik-monitor on its link.
//
//   soak_monitor [minutes] [unplug every S] [replug after R]
//
// Defaults: an hour, every 60 s, back after 3 s. A faster clock keeps the
// count of losses in less time: 10 minutes with every 10 s is 60 losses too.
// Prints a line a minute and a summary; exits with 1 when a loss has no
// "lost" and "reconnected" event of its own, a row is no real reading (no
// plausible measurement, not later than the row before, or taken while the
// sensor was lost), or the resident memory grew.
#include "bench/process_support.h"
#include "link/event_log_reader.h"
#include "link/image.h"
#include "link/rec_reader.h"

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <thread>

using namespace varnik;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr double MaxGrowthMB = 0.5;

double Since(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Lines of a file that hold the text.
long long CountLines(const fs::path &file, const std::string &text) {
    std::ifstream in(file);
    long long n = 0;
    for (std::string line; std::getline(in, line);)
        n += line.find(text) != std::string::npos;
    return n;
}

std::vector<link::LoggedEvent> Events(const fs::path &dir) {
    std::vector<link::LoggedEvent> events;
    link::ReadEventLog((dir / "soak-events.csv").string(),
                       [&](const link::LoggedEvent &e) { events.push_back(e); });
    return events;
}

long long Count(const std::vector<link::LoggedEvent> &events, const std::string &word) {
    return std::count_if(events.begin(), events.end(),
                         [&](const link::LoggedEvent &e) { return e.event == word; });
}

// Every row of the daily files, oldest first; rows that are no row counted.
std::vector<link::RecRow> Rows(const fs::path &dir, long long *skipped) {
    std::vector<std::string> files;
    for (const auto &entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().starts_with("soak-2")) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::vector<link::RecRow> rows;
    for (const std::string &file : files) {
        const link::RecReport report =
            link::ReadRecFile(file, [&](const link::RecRow &r) { rows.push_back(r); });
        *skipped += report.skipped + (report.cutLast ? 1 : 0);
    }
    return rows;
}

// Rows that are no real reading: implausible, not after the row before, or
// taken between a loss and its reconnect.
long long FalseRows(const std::vector<link::RecRow> &rows,
                    const std::vector<link::LoggedEvent> &events) {
    long long wrong = 0;
    for (size_t i = 0; i < rows.size(); ++i)
        wrong += !link::DataPlausible(rows[i].values.data()) ||
                 (i > 0 && rows[i].time <= rows[i - 1].time);
    for (size_t e = 0; e + 1 < events.size(); ++e) {
        if (events[e].event != "lost" || events[e + 1].event != "reconnected") continue;
        for (const link::RecRow &r : rows)
            wrong += r.time > events[e].time && r.time < events[e + 1].time;
    }
    return wrong;
}

} // namespace

int main(int argc, char **argv) {
    const double minutes = argc > 1 ? std::atof(argv[1]) : 60;
    const double every = argc > 2 ? std::atof(argv[2]) : 60;
    const double replug = argc > 3 ? std::atof(argv[3]) : 3;
    char pattern[] = "/tmp/soak-monitor-XXXXXX";
    const fs::path dir = mkdtemp(pattern);
    const std::string link = (dir / "sensor").string(), data = (dir / "data").string();
    const Clock::time_point t0 = Clock::now();
    const pid_t sim = bench::Spawn({bench::ProgramDir() + "/varnik-sim", "--line-rate", "--link",
                                    link, "--unplug-every", std::to_string(every), "--replug-after",
                                    std::to_string(replug)},
                                   "/dev/null", (dir / "sim.err").string());
    while (!fs::exists(link) && Since(t0) < 5)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    unsetenv("XDG_RUNTIME_DIR");
    const pid_t monitor = bench::Spawn(
        {bench::ProgramDir() + "/varnik-monitor", "--port", "soak=" + link, "--data-dir", data},
        "/dev/null", (dir / "monitor.err").string());
    const std::string pid = std::to_string(monitor);

    std::printf("soak: varnik-monitor, a sensor at the line's rate unplugged every %g s for %g s,"
                " %g minutes\n",
                every, replug, minutes);
    double rssAtMinute1 = 0;
    for (int minute = 1; minute <= std::ceil(minutes); ++minute) {
        std::this_thread::sleep_until(
            t0 + std::chrono::duration<double>(std::min<double>(minute, minutes) * 60));
        const double rss = bench::StatusMegabytes("VmRSS:", pid);
        if (minute == 1) rssAtMinute1 = rss;
        const auto events = Events(data);
        std::printf("minute %3d: %lld unplugged, %lld lost, %lld reconnected, %.2f MB resident\n",
                    minute, CountLines(dir / "sim.err", "unplugged"), Count(events, "lost"),
                    Count(events, "reconnected"), rss);
        std::fflush(stdout);
    }
    // Ended while the sensor is plugged in, halfway to its next loss.
    const double period = every + replug;
    const double phase = std::fmod(Since(t0), period);
    if (phase < every / 2 || phase > every - 1)
        std::this_thread::sleep_for(
            std::chrono::duration<double>(std::fmod(every / 2 - phase + period, period)));
    const double rssEnd = bench::StatusMegabytes("VmRSS:", pid);
    kill(monitor, SIGTERM);
    int status = 0;
    waitpid(monitor, &status, 0);
    kill(sim, SIGTERM);
    waitpid(sim, nullptr, 0);

    const long long unplugged = CountLines(dir / "sim.err", "unplugged");
    const auto events = Events(data);
    long long skipped = 0;
    const std::vector<link::RecRow> rows = Rows(data, &skipped);
    const long long wrong = FalseRows(rows, events);
    const bool found =
        Count(events, "lost") == unplugged && Count(events, "reconnected") == unplugged;
    const double growth = rssEnd - rssAtMinute1;
    std::printf("summary: %lld losses, %lld lost and %lld reconnected events; %zu rows, %lld not"
                " whole, %lld no real reading; resident %.2f -> %.2f MB (%+.2f); exit status %d\n",
                unplugged, Count(events, "lost"), Count(events, "reconnected"), rows.size(),
                skipped, wrong, rssAtMinute1, rssEnd, growth, WEXITSTATUS(status));
    const bool passed = found && skipped == 0 && wrong == 0 && growth < MaxGrowthMB &&
                        WIFEXITED(status) && WEXITSTATUS(status) == 0;
    std::printf("%s\n", passed ? "passed" : "FAILED");
    if (passed)
        fs::remove_all(dir);
    else
        std::printf("kept for a look: %s\n", dir.c_str());
    return passed ? 0 : 1;
}

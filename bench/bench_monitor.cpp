// The figures of varnik-monitor: 16 virtual sensors at the line's rate, each
// on a pseudo-terminal of its own served by this process, watched by one
// varnik-monitor process started as a service starts it. Prints one row per
// figure with its goal.
//
//   bench_monitor [seconds] [cycles]
//
// How each figure is taken:
// rate    After 10 s to settle, the measurement requests each sensor gets
//         in `seconds` (default 60), against the line's limit, 19200 baud /
//         (198 bytes x 10 bits) = 9.70 a second; the slowest sensor counts.
// CPU     The monitor's user and system time (/proc/PID/stat) over the same
//         seconds, per second and per sensor.
// memory  The monitor's resident memory (VmRSS) once 10,000 cycles are
//         recorded, and once `cycles` (default 100,000) are, all sensors
//         together, counted as the rows of its daily files.
#include "bench/process_support.h"
#include "link/protocol.h"
#include "sim/pty_server.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sys/wait.h>
#include <thread>

using namespace varnik;
namespace fs = std::filesystem;
using bench::Format;
using bench::Row;

namespace {

constexpr int Sensors = 16;
constexpr double LinkLimit = link::LineCycleRate;
constexpr double SettleSeconds = 10;

// The rows of every daily file in the folder: its lines, the headers aside.
long long RecordedRows(const fs::path &dir) {
    long long rows = 0;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().filename().string().ends_with("-events.csv") ||
            it->path().extension() != ".csv")
            continue;
        std::ifstream in(it->path());
        rows += std::count(std::istreambuf_iterator<char>(in), {}, '\n') - 1;
    }
    return rows;
}

void Sleep(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

} // namespace

int main(int argc, char **argv) {
    const double seconds = argc > 1 ? std::max(std::atof(argv[1]), 10.0) : 60;
    const long long cycles = argc > 2 ? std::max(std::atoll(argv[2]), 20000LL) : 100000;
    char pattern[] = "/tmp/bench-monitor-XXXXXX";
    const fs::path dir = mkdtemp(pattern);
    std::vector<std::unique_ptr<sim::PtyServer>> sensors;
    std::vector<std::string> args = {bench::ProgramDir() + "/varnik-monitor", "--data-dir",
                                     (dir / "data").string()};
    for (int i = 0; i < Sensors; ++i) {
        sim::PtyServer::Options options;
        options.lineRate = true;
        options.linkPath = (dir / ("s" + std::to_string(i))).string();
        sensors.push_back(std::make_unique<sim::PtyServer>(sim::Sensor(i + 1), options));
        args.push_back("--port");
        args.push_back("s" + std::to_string(i) + "=" + options.linkPath);
    }
    unsetenv("XDG_RUNTIME_DIR"); // no socket for the window: the monitor alone
    const pid_t monitor = bench::Spawn(args, "/dev/null", (dir / "stderr").string());
    const std::string pid = std::to_string(monitor);

    Sleep(SettleSeconds);
    for (auto &s : sensors)
        s->ClearRequests();
    const double cpuBefore = bench::ProcessCpuSeconds(monitor);
    Sleep(seconds);
    const double cpu = bench::ProcessCpuSeconds(monitor) - cpuBefore;
    double slowest = 1e9, total = 0;
    for (auto &s : sensors) {
        const double rate = static_cast<double>(s->Requests().size()) / seconds;
        slowest = std::min(slowest, rate);
        total += rate;
    }

    double rssAt10k = 0, rss = 0;
    for (long long rows = RecordedRows(dir / "data"); rows < cycles;
         rows = RecordedRows(dir / "data")) {
        rss = bench::StatusMegabytes("VmRSS:", pid);
        if (rows >= 10000 && rssAt10k == 0) rssAt10k = rss;
        Sleep(5);
    }
    rss = bench::StatusMegabytes("VmRSS:", pid);
    const double peak = bench::StatusMegabytes("VmHWM:", pid);
    kill(monitor, SIGTERM);
    int status = 0;
    waitpid(monitor, &status, 0);

    std::printf("varnik-monitor: %d virtual sensors at the line's rate, one process\n", Sensors);
    Row("cycle rate, slowest sensor",
        Format("%.2f /s = %.3f of %.2f", slowest, slowest / LinkLimit, LinkLimit), ">= 0.98",
        slowest / LinkLimit >= 0.98);
    Row("cycle rate, all sensors", Format("%.1f /s", total), "reported", true);
    const double perSensor = cpu / seconds / Sensors;
    Row("CPU per sensor", Format("%.5f s per s", perSensor), "<= 0.003 s per s",
        perSensor <= 0.003);
    Row("resident memory, peak", Format("%.1f MB", peak), "<= 30 MB", peak <= 30);
    Row(Format("resident memory, cycle 10,000 -> %.0f", static_cast<double>(cycles)).c_str(),
        Format("%.2f -> %.2f MB (%+.2f)", rssAt10k, rss, rss - rssAt10k), "flat (< 0.5 MB)",
        rss - rssAt10k < 0.5);
    Row("ended by SIGTERM", Format("exit status %.0f", WEXITSTATUS(status)), "0",
        WIFEXITED(status) && WEXITSTATUS(status) == 0);
    sensors.clear();
    fs::remove_all(dir);
    return 0;
}

// Several sensors from one command: each port served in a thread of its own,
// on a connection of its own, side by side, each reported in a line.
#include "ctl/commands.h"

#include "link/file_name_part.h"
#include "rte/serial.h"

#include <QThread>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>

namespace varnik::ctl {

namespace fs = std::filesystem;

namespace {

constexpr char ByIdFolder[] = "/dev/serial/by-id";

struct PortRun {
    std::string port;
    PortReport report;
    int code = ExitDone;
    bool answered = false; // the sensor told its identification, or a monitor holds it
};

// The canonical device a path leads to; empty when it leads nowhere.
std::string Canonical(const std::string &path) {
    std::error_code ec;
    const fs::path device = fs::canonical(path, ec);
    return ec ? std::string() : device.string();
}

// The ports 1 to 16 whose devices exist, then the devices under
// /dev/serial/by-id that none of them leads to.
std::vector<std::string> EveryPort() {
    std::vector<std::string> ports;
    std::set<std::string> devices;
    for (int n = 1; n <= rte::MaxComPort; ++n)
        if (const std::string device = Canonical(rte::ComPortDevice(n)); !device.empty()) {
            ports.push_back(std::to_string(n));
            devices.insert(device);
        }
    std::vector<std::string> byId;
    std::error_code ec;
    for (fs::directory_iterator it(ByIdFolder, ec), end; !ec && it != end; it.increment(ec))
        byId.push_back(it->path().string());
    std::sort(byId.begin(), byId.end());
    for (const std::string &path : byId)
        if (devices.insert(Canonical(path)).second) ports.push_back(path);
    return ports;
}

// "COM2", or the device path as given.
std::string PortName(const std::string &port) {
    const int number = rte::PortNumber(port);
    return number ? "COM" + std::to_string(number) : port;
}

// "COM2-VIRTUAL_RGB_COLOUR_SENSOR_SIM_1.0.dat", "ttyUSB0-....dat" in `dir`.
std::string SensorFile(const std::string &dir, const std::string &port, const std::string &ident) {
    std::string where = PortName(port);
    if (where.starts_with("/dev/")) where.erase(0, 5);
    const std::string name = link::FileNamePart(where, 96) + "-" +
                             (ident.empty() ? "unknown" : link::FileNamePart(ident));
    return (fs::path(dir) / (name + ".dat")).string();
}

// In the port's own thread: its identification, then the command; a port
// a monitor holds borrowed first, with --borrow.
void Serve(const Options &o, Command command, PortRun *run) {
    lending::Loan loan;
    link::Connection c;
    StartLink(c);
    ReportInto(&run->report);
    run->code = TakePort(run->port, o.borrow, &loan);
    run->answered = run->code != ExitDone; // held by a monitor: told, never passed over
    if (run->code == ExitDone) run->code = Identify(c, run->port, &run->report.ident);
    if (run->code == ExitDone) {
        run->answered = true;
        Options one = o;
        one.port = run->port;
        if (o.command == "get") one.output = SensorFile(o.output, run->port, run->report.ident);
        run->code = command(c, one);
    }
    c.ClosePort();
    ReportInto(nullptr);
} // a loan ends here, the port closed

// The port's line on standard output, then what it printed on standard
// error, the result aside.
void Print(const PortRun &run) {
    const std::string name = PortName(run.port);
    const PortReport &r = run.report;
    std::printf("%s\t%s\t%s\n", name.c_str(), r.ident.empty() ? "-" : r.ident.c_str(),
                r.result.empty() ? "done" : r.result.c_str());
    for (size_t begin = 0, end; begin < r.lines.size(); begin = end + 1) {
        end = r.lines.find('\n', begin);
        const std::string line = r.lines.substr(begin, end - begin);
        if (line != r.result)
            std::fprintf(stderr, "varnik-ctl: %s: %s\n", name.c_str(), line.c_str());
    }
}

} // namespace

int TakePort(const std::string &port, bool borrow, lending::Loan *loan) {
    const std::string device = PortDevice(port);
    const std::optional<lending::Holder> holder = lending::FindHolder(device);
    if (!holder) return ExitDone;
    const std::string held = "held by varnik-monitor, sensor " + holder->sensor;
    if (!borrow) return Fail(ExitNoPort, held + " (--borrow borrows it)");
    std::string why;
    if (lending::Borrow(*holder, device, loan, &why)) return ExitDone;
    return Fail(ExitNoPort, held + ", which does not lend it: " + why);
}

int ServeSeveral(const Options &o, Command command) {
    std::error_code ec;
    if (o.command == "get" && !fs::is_directory(o.output, ec) &&
        !fs::create_directories(o.output, ec))
        return Fail(ExitFile, o.output + ": cannot make the folder: " + ec.message());
    std::vector<PortRun> runs;
    for (const std::string &port : o.all ? EveryPort() : o.ports)
        runs.push_back({.port = port, .report = {}});
    std::vector<std::unique_ptr<QThread>> threads;
    for (PortRun &run : runs) {
        threads.emplace_back(QThread::create([&o, command, &run] { Serve(o, command, &run); }));
        threads.back()->start();
    }
    for (auto &thread : threads)
        thread->wait();
    int worst = ExitDone, served = 0;
    for (const PortRun &run : runs) {
        if (o.all && !run.answered) continue; // no sensor there
        Print(run);
        worst = std::max(worst, run.code);
        ++served;
    }
    std::fflush(stdout);
    if (served == 0)
        return Fail(ExitNoReply,
                    "no sensor answers on the ports 1 to 16 or under /dev/serial/by-id");
    return worst;
}

} // namespace varnik::ctl

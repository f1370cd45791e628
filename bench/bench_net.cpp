// SEND, GET and GO across the network: the program's own routines (InitRS232,
// SendPara, GetPara with their pacing, GO's loop) against varnik-sim at the
// line's rate, once on its terminal and once each behind ser2net by RFC 2217
// and as a raw socket on 127.0.0.1. Prints one row per figure with its goal.
//
//   bench_net [cycles]
//
// GO: cycles a second over `cycles` cycles after the first, against the
// line's rate. SEND and GET: transfers a second over 20 transfers, each
// after its pacing wait as the buttons do, against the same on the terminal
// (their pace is the pacing's and the line's). ser2net is configured as the
// README says (chardelay off), and once more with its default chardelay.
#include "app/startup.h"
#include "bench/bench_support.h"
#include "bench/process_support.h"
#include "link/image.h"
#include "link/protocol.h"
#include "link/connection.h"
#include "panel/connection.h"
#include "rte/popup.h"
#include "rte/serial.h"
#include "rte/utility.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>

using namespace varnik;
using bench::Format;
using bench::Row;

namespace {

constexpr double LineRate = link::LineCycleRate;
constexpr int Transfers = 20;

class Quiet : public rte::PopupHandler {
  public:
    int messages = 0;
    void message(const std::string &, const std::string &) override { ++messages; }
    int fileSelect(const rte::FileSelectRequest &, std::string *) override { return 0; }
};
Quiet popups;

// A program of this bench's, ended with SIGTERM when this goes.
class Process {
  public:
    explicit Process(const std::vector<std::string> &args)
        : pid_(bench::Spawn(args, "/dev/null")) {}
    ~Process() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }

  private:
    pid_t pid_;
};

bool WaitFor(const std::function<bool()> &ready) {
    for (int i = 0; i < 500 && !ready(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return ready();
}

// Whether something listens on 127.0.0.1:port, from the kernel's table.
bool Listening(int port) {
    char local[32];
    std::snprintf(local, sizeof local, "0100007F:%04X 00000000:0000 0A", port);
    std::ifstream table("/proc/net/tcp");
    const std::string text((std::istreambuf_iterator<char>(table)), {});
    return text.find(local) != std::string::npos;
}

// A TCP port on 127.0.0.1 that nothing listens on now.
int FreePort() {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    bind(fd, reinterpret_cast<sockaddr *>(&a), size);
    getsockname(fd, reinterpret_cast<sockaddr *>(&a), &size);
    close(fd);
    return ntohs(a.sin_port);
}

struct Rates {
    double go = 0, send = 0, get = 0;
};

// GO's loop for `cycles` cycles after the first; cycles a second.
double GoRate(int cycles) {
    static int seen;
    static double start;
    static int wanted;
    seen = 0;
    wanted = cycles;
    panel::conn.SetBetweenCycles([] {
        if (++seen == 1) start = rte::Timer();
        if (seen == wanted + 1) panel::conn.StopPolling();
    });
    panel::conn.GetData();
    panel::conn.SetBetweenCycles(nullptr);
    return seen == cycles + 1 ? cycles / (rte::Timer() - start) : 0;
}

// Transfers a second, each after its pacing wait.
double TransferRate(void (link::Connection::*transfer)()) {
    const int failed = popups.messages;
    const double start = rte::Timer();
    for (int i = 0; i < Transfers; ++i) {
        panel::conn.WaitPacing();
        (panel::conn.*transfer)();
    }
    return popups.messages == failed ? Transfers / (rte::Timer() - start) : 0;
}

Rates Measure(const std::string &port, int cycles) {
    rte::MapComPort(1, port);
    popups.messages = 0;
    panel::conn.InitRS232(1);
    if (popups.messages > 0 || panel::conn.ret < 0) {
        std::fprintf(stderr, "bench_net: %s: %s %s\n", port.c_str(), panel::conn.szStatus,
                     panel::conn.portFault.c_str());
        return {};
    }
    Rates r;
    r.go = GoRate(cycles);
    r.send = TransferRate(&link::Connection::SendPara);
    r.get = TransferRate(&link::Connection::GetPara);
    panel::conn.ClosePort();
    return r;
}

void Rows(const char *what, const Rates &net, const Rates &pty) {
    const double go = net.go / LineRate;
    // Beside it the share of the terminal's rate: what the network costs,
    // whatever else the machine does meanwhile.
    Row((std::string("GO, ") + what).c_str(),
        Format("%.2f/s = %.3f of %.2f", net.go, go, LineRate) +
            Format(" (%.3f of terminal)", pty.go > 0 ? net.go / pty.go : 0),
        ">= 0.97 of the line", go >= 0.97);
    for (const auto &[name, n, p] : {std::tuple{"SEND to RAM, ", net.send, pty.send},
                                     std::tuple{"GET from RAM, ", net.get, pty.get}}) {
        const double share = p > 0 ? n / p : 0;
        Row((name + std::string(what)).c_str(),
            Format("%.2f/s = %.3f of %.2f/s on the terminal", n, share, p),
            ">= 0.97 of the terminal", share >= 0.97);
    }
}

// GO, SEND and GET through ser2net in front of the line, by RFC 2217 or raw;
// `holding`: with ser2net's default chardelay, which holds back what comes
// from the line for up to 20 ms, else as the README configures it.
Rates ThroughSer2net(bool rfc2217, bool holding, const std::string &dir, const std::string &line,
                     int cycles) {
    const int port = FreePort();
    const std::string config = dir + (rfc2217 ? "/rfc2217.yaml" : "/raw.yaml");
    std::ofstream(config) << "connection: &sensor\n  accepter: "
                          << (rfc2217 ? "telnet(rfc2217)," : "") << "tcp,127.0.0.1," << port
                          << "\n  connector: serialdev," << line << ",19200n81,local\n"
                          << (holding ? "" : "  options:\n    chardelay: false\n");
    const Process server(
        {"/usr/sbin/ser2net", "-n", "-u", "-c", config, "-P", dir + "/ser2net.pid"});
    if (!WaitFor([&] { return Listening(port); })) {
        std::fprintf(stderr, "bench_net: ser2net did not start\n");
        return {};
    }
    return Measure((rfc2217 ? "rfc2217://127.0.0.1:" : "tcp://127.0.0.1:") + std::to_string(port),
                   cycles);
}

} // namespace

int main(int argc, char **argv) {
    const int cycles = argc > 1 ? std::max(std::atoi(argv[1]), 20) : 100;
    char pattern[] = "/tmp/bench-net-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    const std::string line = dir + "/com1";
    if (!bench::OpenMainPanel(argc, argv)) return 1;
    rte::SetPopupHandler(&popups);
    app::InitVars();
    {
        const Process sim({bench::ProgramDir() + "/varnik-sim", "--line-rate", "--link", line});
        if (!WaitFor([&] { return std::filesystem::exists(line); })) {
            std::fprintf(stderr, "bench_net: varnik-sim did not start\n");
            return 1;
        }
        const Rates pty = Measure(line, cycles);
        Rows("on the terminal", pty, pty);
        Rows("rfc2217:// through ser2net", ThroughSer2net(true, false, dir, line, cycles), pty);
        Rows("tcp:// through ser2net", ThroughSer2net(false, false, dir, line, cycles), pty);
        Rows("rfc2217://, ser2net's chardelay", ThroughSer2net(true, true, dir, line, cycles), pty);
    }
    rte::DiscardPanel(panel::panel);
    rte::CloseCVIRTE();
    std::filesystem::remove_all(dir);
    return 0;
}

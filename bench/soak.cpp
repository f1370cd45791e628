// Soak: unpaced polling through GO against the virtual sensor for a given
// time, with a fault every few hundred cycles. After a failed cycle the
// operator's part is played: the warning is read (0.8 seconds), a hung-up
// sensor is reconnected with EditConnect, and GO is pressed again.
//
//   soak [minutes] [cycles between faults]
//
// Prints a line a minute and a summary: cycles, faults injected, timeout
// warnings, and resident memory at the start and the end. Exits with 1 when a
// fault went unreported, a good reply was reported, or memory grew.
#include "app/routing.h"
#include "app/startup.h"
#include "bench/bench_support.h"
#include "command/buttons.h"
#include "panel/connection.h"
#include "panel/globals.h"
#include "panel/help_texts.h"
#include "panel/ids.h"
#include "rte/panel.h"
#include "rte/popup.h"
#include "rte/serial.h"
#include "rte/utility.h"
#include "sim/pty_server.h"

#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using namespace varnik;
using namespace varnik::rte;
namespace id = varnik::panel::id;

namespace {

struct Kind {
    const char *name;
    sim::Fault fault;
    bool fails; // a reply the program must refuse
};
// Random bytes of the right length are a damaged reply: one alone is left
// unshown without a warning.
const Kind kinds[] = {
    {"no reply", sim::Fault::NoReply, true},      {"short", sim::Fault::ShortReply, true},
    {"extra byte", sim::Fault::ExtraByte, true},  {"2.4 s late", sim::Fault::Delayed, true},
    {"random bytes", sim::Fault::Garbage, false}, {"hang-up", sim::Fault::HangUp, true},
};
constexpr double MaxGrowthMB = 1.0;

class PopupCounter : public PopupHandler {
  public:
    int timeouts = 0, others = 0;
    void message(const std::string &, const std::string &text) override {
        (text == panel::InfoTimeout ? timeouts : others)++;
    }
    int fileSelect(const FileSelectRequest &, std::string *) override { return 0; }
};
PopupCounter popups;

double ResidentMB() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024;
    return 0;
}

void Settle(int milliseconds) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < milliseconds)
        ProcessSystemEvents();
}

struct Soak {
    sim::PtyServer *sensor;
    int faultEvery;
    double end; // Timer reading when polling is to stop
    long cycles = 0, sinceFault = 0;
    int injected = 0, mustFail = 0;
    int kind = -1; // the fault planned for the next cycle, or -1
    int last = -1; // the last fault injected
    double lastStart = 0;

    // Runs in GO's event processing once a cycle.
    void AfterCycle() {
        if (Timer() >= end) panel::conn.poll = 0;
        if (panel::conn.tstart == lastStart) return; // no new cycle since the last turn
        lastStart = panel::conn.tstart;
        ++cycles;
        if (kind >= 0) { // the fault was on the cycle that just ended
            sensor->SetFault({});
            last = kind;
            kind = -1;
        }
        if (++sinceFault < faultEvery) return;
        sinceFault = 0;
        kind = injected % static_cast<int>(std::size(kinds));
        ++injected;
        mustFail += kinds[kind].fails;
        sensor->SetFault({kinds[kind].fault, 5, 1, std::chrono::milliseconds(2400)});
    }
};

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const double minutes = argc > 1 ? std::atof(argv[1]) : 30;
    const int faultEvery = argc > 2 ? std::max(std::atoi(argv[2]), 10) : 300;

    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("soak-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    sim::PtyServer::Options options;
    options.linkPath = (dir / "com1").string();
    options.record = false;
    sim::PtyServer sensor(sim::Sensor(1), options);
    setenv("VARNIK_COM1", options.linkPath.c_str(), 1);

    if (!bench::OpenMainPanel(argc, argv)) return 1;
    SetPopupHandler(&popups);
    app::InitVars();
    bench::ShowMainPanel();
    panel::conn.InitRS232(panel::conn.com);

    const double start = Timer(), end = start + 60 * minutes;
    Soak soak{&sensor, faultEvery, end};
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { soak.AfterCycle(); });
    tick.start(0);
    double startMB = 0;
    double nextReport = start + 60;
    while (Timer() < end) {
        command::CBF_ButtonGo(panel::panel, id::ButtonGo, EventCommit, nullptr, 0, 0);
        if (startMB == 0 && soak.cycles >= 1000) startMB = ResidentMB();
        if (Timer() >= end) break;
        Settle(800); // the operator reads the warning; a late reply comes meanwhile
        if (soak.last >= 0 && kinds[soak.last].fault == sim::Fault::HangUp) {
            SetCtrlVal(panel::panel, id::EditConnect, 1);
            command::CBF_EditConnect(panel::panel, id::EditConnect, EventCommit, nullptr, 0, 0);
        }
        if (Timer() >= nextReport) {
            std::printf("%5.1f min  %9ld cycles  %5d faults  %5d timeout warnings  %7.2f MB\n",
                        (Timer() - start) / 60, soak.cycles, soak.injected, popups.timeouts,
                        ResidentMB());
            std::fflush(stdout);
            nextReport += 60;
        }
    }
    const double endMB = ResidentMB();
    // A fault planned for a cycle that never ran is not counted.
    const int planned = soak.kind >= 0 ? 1 : 0;
    const int expected = soak.mustFail - (planned && kinds[soak.kind].fails);
    std::printf("soak: %.1f min, %ld cycles, %d faults injected (%d to be refused), "
                "%d timeout warnings, %d other popups\n"
                "      resident memory %.2f MB after 1,000 cycles, %.2f MB at the end (%+.2f)\n",
                (Timer() - start) / 60, soak.cycles, soak.injected - planned, expected,
                popups.timeouts, popups.others, startMB, endMB, endMB - startMB);

    panel::conn.ClosePort();
    DiscardPanel(panel::panel);
    CloseCVIRTE();
    std::filesystem::remove_all(dir);
    const bool ok = popups.timeouts == expected && endMB - startMB < MaxGrowthMB;
    std::printf("soak: %s\n", ok ? "every fault reported, memory flat" : "FAILED");
    return ok ? 0 : 1;
}

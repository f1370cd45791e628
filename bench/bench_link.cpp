// Figures 1 to 5 of live polling, taken with the program's own routines (the
// real panel, InitVars, InitRS232, GO's loop) against the virtual sensor. The
// sensor runs as a separate varnik-sim process on a pseudo-terminal, so this
// process's CPU time is the program's alone. Prints one row per figure with
// its goal.
//
//   bench_link [line-rate cycles] [unpaced cycles]
//   bench_link --startup T0 FILE   (the start-up figure's own process)
//
// How each figure is taken:
// 1, 2  GO at the line rate (varnik-sim --line-rate); a zero-interval timer
//       runs in the loop's event processing once a cycle and counts the cycles
//       whose reply wait began anew; wall and CPU time (getrusage RUSAGE_SELF,
//       user + system) from the end of cycle 1 to the end of cycle N + 1.
// 3     The same, unpaced, with the panel shown and repainted each cycle.
// 4     Cycles run by hand with the routines GO's loop calls; the clock starts
//       when WaitReply returns (it wakes on the reply's last byte) and stops
//       after GetRxBufData, CopyDatatoVars, SetPanelData, ShowGraph and a
//       QWidget::repaint of every display and graph the cycle changes.
// 5     A fresh process runs the program's WinMain; the clock runs from just
//       before that process is spawned to the first turn of the event loop
//       with the window shown. Resident memory comes from /proc/self/status
//       during the unpaced strip chart run.
// REC   Figure 1 again with REC on. The extra cost per cycle: unpaced cycles
//       run by hand for three seconds, so that the rows are written several
//       times; the clock takes RecordData alone, the mean over all cycles
//       (the writes included) against the goal, the worst cycle beside it.
#include "app/routing.h"
#include "app/startup.h"
#include "bench/bench_support.h"
#include "bench/process_support.h"
#include "command/buttons.h"
#include "link/port_settings.h"
#include "link/protocol.h"
#include "panel/connection.h"
#include "panel/globals.h"
#include "panel/ids.h"
#include "rte/panel.h"
#include "rte/popup.h"
#include "rte/utility.h"
#include "view/live_display.h"
#include "view/source_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace varnik;
using bench::ProgramDir;
using bench::Spawn;
using bench::StatusMegabytes;
using namespace varnik::rte;
namespace id = varnik::panel::id;

namespace {

constexpr double LinkLimit = link::LineCycleRate;

// Answers every popup at once and counts the messages; the file dialog
// chooses `file`, or is cancelled while it is empty.
class PopupCounter : public PopupHandler {
  public:
    int messages = 0;
    std::string file;
    void message(const std::string &, const std::string &) override { ++messages; }
    int fileSelect(const FileSelectRequest &, std::string *path) override {
        *path = file;
        return file.empty() ? 0 : 1;
    }
};
PopupCounter popups;

long long MonotonicNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1'000'000'000LL + t.tv_nsec;
}

double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// varnik-sim on a pseudo-terminal that port 1 stands for, while this lives.
class SimProcess {
  public:
    explicit SimProcess(bool lineRate) {
        char pattern[] = "/tmp/bench-link-XXXXXX";
        dir_ = mkdtemp(pattern);
        const std::string link = dir_ + "/com1";
        std::vector<std::string> args = {ProgramDir() + "/varnik-sim", "--link", link};
        if (lineRate) args.push_back("--line-rate");
        pid_ = Spawn(args, "/dev/null");
        for (int i = 0; i < 500 && !std::filesystem::exists(link); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ready_ = std::filesystem::exists(link);
        setenv("VARNIK_COM1", link.c_str(), 1);
    }
    ~SimProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        std::filesystem::remove_all(dir_);
        unsetenv("VARNIK_COM1");
    }
    bool Ready() const { return ready_; }

  private:
    std::string dir_;
    pid_t pid_ = -1;
    bool ready_ = false;
};

struct TableRow {
    std::string figure, what, measured, goal;
    bool met;
};
std::vector<TableRow> table;

void Row(const char *figure, const std::string &what, const std::string &measured, const char *goal,
         bool met) {
    table.push_back({figure, what, measured, goal, met});
}

// The rows in the order of the figures.
void PrintTable() {
    std::stable_sort(table.begin(), table.end(),
                     [](const TableRow &a, const TableRow &b) { return a.figure < b.figure; });
    std::printf("%-2s %-44s %-36s %-22s %s\n", "#", "figure", "measured", "goal", "");
    for (const TableRow &r : table)
        std::printf("%-2s %-44s %-36s %-22s %s\n", r.figure.c_str(), r.what.c_str(),
                    r.measured.c_str(), r.goal.c_str(), r.met ? "met" : "MISSED");
}

std::string Format(const char *format, double a, double b = 0, double c = 0) {
    char text[128];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

struct PollFigures {
    int cycles = 0;
    double wall = 0; // seconds from the end of cycle 1 to the end of the last
    double cpu = 0;
    double rssAt1000 = 0, rssAtEnd = 0, peak = 0; // MB
    int failed = 0;
};

// Presses GO and lets `cycles` cycles run after the first one.
PollFigures Poll(int cycles) {
    PollFigures f;
    f.cycles = cycles;
    const int failedBefore = popups.messages;
    double lastStart = panel::conn.tstart, wall0 = 0, cpu0 = 0;
    int n = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (panel::conn.tstart == lastStart) return; // no new cycle since the last turn
        lastStart = panel::conn.tstart;
        if (++n == 1) {
            wall0 = Timer();
            cpu0 = CpuSeconds();
        }
        if (n == 1000) f.rssAt1000 = StatusMegabytes("VmRSS:");
        if (n == cycles + 1) {
            f.wall = Timer() - wall0;
            f.cpu = CpuSeconds() - cpu0;
            f.rssAtEnd = StatusMegabytes("VmRSS:");
            f.peak = StatusMegabytes("VmHWM:");
            panel::conn.poll = 0;
        }
    });
    tick.start(0);
    command::CBF_ButtonGo(panel::panel, id::ButtonGo, EventCommit, nullptr, 0, 0);
    f.failed = popups.messages - failedBefore;
    return f;
}

void ChooseSource(int source) {
    SetCtrlVal(panel::panel, id::SelectSource, source);
    view::DispVis();
}

bool Connect() {
    popups.messages = 0;
    panel::conn.InitRS232(1);
    return popups.messages == 0 && panel::conn.ret >= 0;
}

// Milliseconds from the reply's arrival to the repainted displays, one cycle.
double ReplyToScreen(const std::vector<QWidget *> &changed) {
    link::Connection &c = panel::conn;
    c.port->FlushInput();
    c.port->FlushOutput();
    c.FillTxBuf(5);
    c.port->Write(c.szWriteBuf, link::FrameBytes, link::WriteLimit);
    if (!c.WaitReply(2 * c.anzdata)) return -1;
    QElapsedTimer t;
    t.start();
    panel::conn.GetRxBufData();
    panel::conn.CopyDatatoVars();
    view::SetPanelData();
    view::ShowGraph();
    for (QWidget *w : changed)
        w->repaint();
    return t.nsecsElapsed() / 1e6;
}

void ReplyToScreenRow(int source, int graph, const char *what) {
    ChooseSource(source);
    std::vector<QWidget *> changed = {CtrlWidget(panel::panel, graph)};
    for (int d :
         {id::DispRED, id::DispGREEN, id::DispBLUE, id::DispX, id::DispY, id::DispINT, id::DispCOL})
        changed.push_back(CtrlWidget(panel::panel, d));
    panel::conn.order = 5;
    ReplyToScreen(changed); // the first paint builds caches
    std::vector<double> ms;
    for (int i = 0; i < 1000; ++i) {
        const double m = ReplyToScreen(changed);
        if (m < 0) {
            Row("4", what, "reply missing", "< 5 ms", false);
            return;
        }
        ms.push_back(m);
    }
    std::sort(ms.begin(), ms.end());
    const double p99 = ms[ms.size() * 99 / 100];
    Row("4", what, Format("median %.2f, 99%% %.2f, max %.2f ms", ms[ms.size() / 2], p99, ms.back()),
        "< 5 ms (99%)", p99 < 5);
}

// Figure 5, first half: a fresh process runs the start-up.
void StartUpRow() {
    SimProcess sim(false);
    const std::string out = "/tmp/bench-link-startup.txt";
    const long long t0 = MonotonicNs();
    const pid_t pid =
        Spawn({ProgramDir() + "/bench_link", "--startup", std::to_string(t0), out}, "/dev/null");
    int status = 0;
    if (pid > 0) waitpid(pid, &status, 0);
    double seconds = -1;
    std::ifstream(out) >> seconds;
    std::filesystem::remove(out);
    if (!sim.Ready() || seconds < 0) {
        Row("5", "start-up to a shown window", "not measured", "< 0.5 s", false);
        return;
    }
    Row("5", "start-up to a shown window (sensor answering)", Format("%.3f s", seconds), "< 0.5 s",
        seconds < 0.5);
}

// The start-up process: WinMain as the program runs it; the event loop's
// first turn with the window shown writes the time since T0 and quits.
long long startupT0 = 0;
const char *startupOut = nullptr;

void ReportShownWindow() {
    QWidget *window = PanelWidget(panel::panel);
    if (!window || !window->isVisible()) {
        QTimer::singleShot(0, ReportShownWindow);
        return;
    }
    const double seconds = (MonotonicNs() - startupT0) / 1e9;
    std::ofstream(startupOut) << (popups.messages == 0 ? seconds : -1) << '\n';
    QuitUserInterface(0);
}

void WatchStartUp() {
    if (!startupOut) return;
    SetPopupHandler(&popups);
    QTimer::singleShot(0, ReportShownWindow);
}
Q_COREAPP_STARTUP_FUNCTION(WatchStartUp)

// REC on while the body runs, into a temporary file.
template <class Body> void WithRecording(Body body) {
    popups.file = "/tmp/bench-link-rec.csv";
    command::StartRecording();
    body();
    panel::conn.StopRecording();
    std::filesystem::remove(popups.file);
    popups.file.clear();
}

void LineRateRows(int cycles) {
    SimProcess sim(true);
    if (!sim.Ready() || !Connect()) {
        Row("1", "polling at the line rate", "no sensor", ">= 0.98", false);
        return;
    }
    ChooseSource(1);
    const PollFigures f = Poll(cycles);
    const double rate = f.cycles / f.wall;
    Row("1", "polling at the line rate (strip chart)",
        Format("%.2f cycles/s = %.3f of %.2f", rate, rate / LinkLimit, LinkLimit), ">= 0.98",
        rate / LinkLimit >= 0.98 && f.failed == 0);
    Row("2", "CPU time while polling at the line rate", Format("%.4f s per s", f.cpu / f.wall),
        "<= 0.03 s per s", f.cpu / f.wall <= 0.03);
    WithRecording([&] {
        const PollFigures r = Poll(cycles);
        const double recRate = r.cycles / r.wall;
        Row("1", "polling at the line rate, REC on",
            Format("%.2f cycles/s = %.3f of %.2f", recRate, recRate / LinkLimit, LinkLimit),
            ">= 0.98", recRate / LinkLimit >= 0.98 && r.failed == 0 && panel::conn.rec_fd >= 0);
    });
}

// What REC adds to a cycle: RecordData alone, timed over unpaced cycles.
void RecordingCostRow() {
    panel::conn.order = 5;
    const int messagesBefore = popups.messages;
    std::vector<double> us;
    WithRecording([&] {
        const double end = Timer() + 3.0;
        while (Timer() < end) {
            link::Connection &c = panel::conn;
            c.port->FlushInput();
            c.port->FlushOutput();
            c.FillTxBuf(5);
            c.port->Write(c.szWriteBuf, link::FrameBytes, link::WriteLimit);
            if (!panel::conn.WaitReply(2 * panel::conn.anzdata)) break;
            panel::conn.GetRxBufData();
            panel::conn.CopyDatatoVars();
            const long long t0 = MonotonicNs();
            panel::conn.RecordData();
            us.push_back((MonotonicNs() - t0) / 1e3);
        }
    });
    if (us.size() < 1000 || popups.messages > messagesBefore) {
        Row("4", "REC: extra cost per cycle", "not measured", "< 20 us", false);
        return;
    }
    double sum = 0;
    for (double u : us)
        sum += u;
    const double mean = sum / us.size();
    std::sort(us.begin(), us.end());
    Row("4", Format("REC: extra cost per cycle (%.0f cycles)", us.size()),
        Format("mean %.2f us, 99%% %.2f us, max %.0f us", mean, us[us.size() * 99 / 100],
               us.back()),
        "< 20 us (mean)", mean < 20);
}

void UnpacedRows(int cycles) {
    SimProcess sim(false);
    if (!sim.Ready() || !Connect()) {
        Row("3", "unpaced polling", "no sensor", ">= 1000 cycles/s", false);
        return;
    }
    ChooseSource(0);
    const PollFigures plane = Poll(cycles / 3);
    Row("3", "unpaced polling, X/Y source (0)", Format("%.0f cycles/s", plane.cycles / plane.wall),
        ">= 1000 cycles/s", plane.cycles / plane.wall >= 1000 && plane.failed == 0);
    ChooseSource(1);
    const PollFigures chart = Poll(cycles);
    Row("3", "unpaced polling, strip chart source (1)",
        Format("%.0f cycles/s", chart.cycles / chart.wall), ">= 1000 cycles/s",
        chart.cycles / chart.wall >= 1000 && chart.failed == 0);
    ReplyToScreenRow(0, id::GraphData1, "reply to repainted displays, X/Y source");
    ReplyToScreenRow(1, id::GraphRaw1, "reply to repainted displays, strip chart");
    RecordingCostRow();
    const double growth = chart.rssAtEnd - chart.rssAt1000;
    Row("5", Format("peak resident memory after %.0f cycles", cycles),
        Format("%.1f MB", chart.peak), "< 60 MB", chart.peak < 60);
    Row("5", Format("resident memory, cycle 1,000 -> %.0f", cycles),
        Format("%.2f -> %.2f MB (%+.2f)", chart.rssAt1000, chart.rssAtEnd, growth),
        "no growth (< 0.5 MB)", growth < 0.5);
}

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 4 && std::string(argv[1]) == "--startup") {
        startupT0 = std::atoll(argv[2]);
        startupOut = argv[3];
        return app::WinMain(1, argv); // the program itself takes no --startup
    }
    const int lineRateCycles = argc > 1 ? std::max(std::atoi(argv[1]), 100) : 120;
    const int unpacedCycles = argc > 2 ? std::max(std::atoi(argv[2]), 1000) : 10000;

    StartUpRow();
    if (!bench::OpenMainPanel(argc, argv)) return 1;
    SetPopupHandler(&popups);
    app::InitVars();
    bench::ShowMainPanel();
    LineRateRows(lineRateCycles);
    UnpacedRows(unpacedCycles);
    panel::conn.ClosePort();
    DiscardPanel(panel::panel);
    CloseCVIRTE();
    PrintTable();
    return 0;
}

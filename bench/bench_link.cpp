// What live polling costs: measurement cycles against the virtual sensor at
// the real line rate, and the CPU time the polling thread spends on them.
#include "app/rte/serial.h"
#include "app/rte/utility.h"
#include "link/image.h"
#include "link/transactions.h"
#include "sim/pty_server.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

using namespace varnik;

namespace {

double ThreadCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void Run(bool lineRate, int cycles) {
    sim::PtyServer::Options options;
    options.lineRate = lineRate;
    sim::PtyServer server(sim::Sensor(1), options);
    if (app::rte::OpenComConfig(1, server.DevicePath().c_str(), 19200, 0, 8, 1, 1024, 1024) != 0) {
        std::printf("cannot open %s\n", server.DevicePath().c_str());
        return;
    }
    app::rte::SetComTime(1, 2.0);
    link::com = 1;
    link::anzpara = 90;
    link::anzdata = 7;
    link::sync = 85;
    int good = 0;
    const double wall0 = app::rte::Timer(), cpu0 = ThreadCpuSeconds();
    for (int i = 0; i < cycles; ++i) {
        app::rte::FlushInQ(1);
        app::rte::FlushOutQ(1);
        link::FillTxBuf(5);
        app::rte::ComWrt(1, link::szWriteBuf, link::FrameBytes);
        good += link::WaitReply(14);
    }
    const double wall = app::rte::Timer() - wall0, cpu = ThreadCpuSeconds() - cpu0;
    app::rte::CloseCom(1);
    std::printf("%-18s %5d cycles (%d good)  %6.1f cycles/s  %7.3f ms/cycle  "
                "polling thread CPU %6.3f s = %5.2f %% of wall time\n",
                lineRate ? "at 19200 baud" : "instant replies", cycles, good, cycles / wall,
                1000 * wall / cycles, cpu, 100 * cpu / wall);
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const int cycles = argc > 1 ? std::atoi(argv[1]) : 50;
    Run(true, cycles);
    Run(false, cycles * 20);
    return 0;
}

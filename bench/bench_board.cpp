// The figures of the plant board: 100 sensors on one private mosquitto, as
// 100 monitors publish them, and the board window watching them all.
// Prints one row per figure with its goal.
//
// How each figure is taken:
// publishers  A process of its own publishes as 100 monitors do: each
//             sensor's retained state, a readings message a second (the
//             line's rate of readings), health and stats once a minute, and
//             ten sensors' retained alarms raised and cleared every 20 s.
//             Sensor s publishes its k-th readings message at T0 + k s +
//             s * 5 ms, its newest reading's X telling k.
// CPU         The board's process (the window offscreen, its timer, the MQTT
//             client) over 30 s once every tile is there: CPU seconds per
//             second of one core.
// memory      Its resident memory at the end, and the peak.
// latency     For 20 s the tiles are looked at every 20 ms: the time from a
//             readings message's publication to the tile showing its X,
//             over every message seen.
#include "app/routing.h"
#include "bench/bench_support.h"
#include "bench/broker_support.h"
#include "board/ids.h"
#include "board/sensor_tile.h"
#include "board/window.h"
#include "bus/alarm_payloads.h"
#include "bus/client.h"
#include "bus/payloads.h"
#include "bus/publisher.h"
#include "link/protocol.h"
#include "rte/tiles.h"

#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sys/resource.h>

using namespace varnik;
using bench::Format;
using bench::Row;
using Clock = bus::Clock;

namespace {

constexpr int Sensors = 100;
constexpr int Alarming = 10;
constexpr int RowsPerMessage = static_cast<int>(link::LineCycleRate);
constexpr auto Stagger = std::chrono::milliseconds(5);
constexpr double CpuSeconds = 30, LatencySeconds = 20, Settling = 15;
constexpr int FirstX = 100;

std::string Name(int sensor) {
    char name[16];
    std::snprintf(name, sizeof name, "line%03d", sensor);
    return name;
}

double OwnCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// When sensor s publishes its k-th readings message.
Clock::time_point Due(Clock::time_point t0, int sensor, long long k) {
    return t0 + std::chrono::seconds(k) + sensor * Stagger;
}

// The 100 monitors, in the child process, until `until`.
class Monitors : private mqtt::iaction_listener {
  public:
    explicit Monitors(int port) : client_(Access(port), "bench-monitors", true, {}) {}

    int Run(Clock::time_point t0, Clock::time_point until) {
        std::string error;
        if (!client_.Start(&error)) return std::fprintf(stderr, "%s\n", error.c_str()), 1;
        while (!client_.Connected())
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        for (int s = 0; s < Sensors; ++s) {
            Send(s, "state",
                 bus::StatePayload({1, 1}, {bus::SensorState::Online, "BENCH " + Name(s),
                                            "/dev/ttyBENCH", Clock::now(), "", false}),
                 true);
            if (s < Alarming) Alarms(s, 0, false);
        }
        for (long long k = 0; Due(t0, 0, k) < until; ++k)
            for (int s = 0; s < Sensors; ++s) {
                std::this_thread::sleep_until(Due(t0, s, k));
                Readings(s, k);
                if ((k + s) % 60 == 0) Minute(s, k);
                if (s < Alarming && k % 20 == 0) Alarms(s, k, k % 40 == 20);
            }
        client_.Stop();
        return 0;
    }

  private:
    void on_failure(const mqtt::token &) override {}
    void on_success(const mqtt::token &) override {}

    static bus::BusAccess Access(int port) {
        bus::BusAccess access;
        access.url.host = "127.0.0.1";
        access.url.port = port;
        return access;
    }
    void Send(int sensor, const char *topic, const std::string &payload, bool retained = false) {
        client_.Publish(bus::TopicRoot("bench", Name(sensor)) + "/" + topic, payload, retained,
                        nullptr, *this);
    }
    void Readings(int s, long long k) {
        rows_.clear();
        const Clock::time_point now = Clock::now();
        for (int i = 0; i < RowsPerMessage; ++i)
            rows_.push_back({now - std::chrono::milliseconds(100 * (RowsPerMessage - 1 - i)),
                             {1200, 2100, 600, 1327, 2322, 1300, uint16_t(i % 5 ? 3 : 255)}});
        rows_.back().values[3] = static_cast<uint16_t>(FirstX + k % 3000);
        Send(s, "readings", bus::ReadingsPayload({1, uint64_t(k + 1)}, rows_));
    }
    void Minute(int s, long long k) {
        const uint64_t seq = uint64_t(k / 60 + 1);
        Send(s, "health",
             bus::HealthPayload({1, seq},
                                {Clock::now(), 9.98, Clock::now(), 0, 8192, 100 << 20, 0}));
        Send(s, "stats", "{\"epoch\":1,\"seq\":" + std::to_string(seq) + ",\"count\":599}");
    }
    void Alarms(int s, long long k, bool active) {
        bus::AlarmStatus status{
            Clock::now(), bus::RulesState::Checking, Name(s) + ".baseline", {}, {}};
        if (active)
            status.active.push_back({"X", "beyond 3 sigma", Clock::now(), 1342.5, 1290.1, 1335.7});
        Send(s, "alarms", bus::AlarmsPayload({1, uint64_t(k + 1)}, status), true);
    }

    bus::BusClient client_;
    std::vector<bus::BusReading> rows_;
};

void Wait(double seconds) {
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
}

int ShownTiles() {
    const std::vector<rte::Tile> *tiles = rte::GetTiles(board::board_panel, board::id::BoardTiles);
    return tiles ? static_cast<int>(tiles->size()) : 0;
}

// The X on each tile's values line, -1 where there is none.
std::vector<int> ShownX() {
    std::vector<int> x(Sensors, -1);
    const std::vector<rte::Tile> *tiles = rte::GetTiles(board::board_panel, board::id::BoardTiles);
    for (size_t i = 0; tiles && i < tiles->size() && i < x.size(); ++i)
        std::sscanf((*tiles)[i].lines[board::ValuesLine].text.c_str(), "X %d", &x[i]);
    return x;
}

// The latency of every readings message seen on a tile over `seconds`.
std::vector<double> Latencies(Clock::time_point t0, double seconds) {
    std::vector<double> latencies;
    std::vector<int> last = ShownX();
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        const Clock::time_point now = Clock::now();
        const std::vector<int> x = ShownX();
        for (int s = 0; s < Sensors; ++s) {
            if (x[s] == last[s] || x[s] < FirstX) continue;
            last[s] = x[s];
            // The run is shorter than 3000 messages: X tells k itself.
            latencies.push_back(
                std::chrono::duration<double>(now - Due(t0, s, x[s] - FirstX)).count());
        }
    });
    look.start(20);
    Wait(seconds);
    std::sort(latencies.begin(), latencies.end());
    return latencies;
}

} // namespace

int main(int argc, char **argv) {
    std::printf("The plant board: %d sensors on one private mosquitto on 127.0.0.1\n", Sensors);
    QTemporaryDir dir;
    bench::Broker broker(dir);
    const Clock::time_point t0 = Clock::now() + std::chrono::seconds(2);
    const auto run = std::chrono::duration<double>(Settling + CpuSeconds + LatencySeconds + 10);
    const pid_t monitors = fork();
    if (monitors == 0)
        _exit(Monitors(broker.port).Run(t0, t0 + std::chrono::duration_cast<Clock::duration>(run)));

    if (!bench::OpenMainPanel(argc, argv)) return 1;
    const std::string url = "mqtt://127.0.0.1:" + std::to_string(broker.port) + "/varnik/v1/#";
    if (!board::WatchBoard(url)) return 1;
    for (int waited = 0; ShownTiles() < Sensors && waited < Settling * 10; ++waited)
        Wait(0.1);
    Row("tiles shown", Format("%.0f", ShownTiles()), "100", ShownTiles() == Sensors);

    const double cpuBefore = OwnCpuSeconds();
    Wait(CpuSeconds);
    const double cpu = (OwnCpuSeconds() - cpuBefore) / CpuSeconds;
    Row("board CPU, share of one core", Format("%.2f %%", 100 * cpu), "<= 5 %", cpu <= 0.05);

    const std::vector<double> latencies = Latencies(t0, LatencySeconds);
    const double median = latencies.empty() ? NAN : latencies[latencies.size() / 2];
    const double worst = latencies.empty() ? NAN : latencies.back();
    Row("update latency: median, worst (s)", Format("%.3f, %.3f", median, worst), "worst <= 1 s",
        !latencies.empty() && worst <= 1);
    Row("messages seen on the tiles", Format("%.0f", double(latencies.size())),
        "a tile each second", double(latencies.size()) >= 0.9 * Sensors * LatencySeconds);

    const double rss = bench::StatusMegabytes("VmRSS:"), peak = bench::StatusMegabytes("VmHWM:");
    Row("board memory: resident, peak (MB)", Format("%.1f, %.1f", rss, peak), "<= 120 MB",
        peak <= 120);

    board::StopBoard();
    kill(monitors, SIGTERM);
    waitpid(monitors, nullptr, 0);
    rte::CloseCVIRTE();
    return 0;
}

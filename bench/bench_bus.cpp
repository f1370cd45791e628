// The figures of the plant bus: 16 sensors published through one private
// mosquitto, and one publisher replaying a recording as fast as it can.
// Prints one row per figure with its goal.
//
// How each figure is taken:
// latency  16 publishers (one message a second each) fed at the line's
//          rate; mosquitto_sub, a process of its own, stamps each message
//          as it comes; a reading's latency is that stamp less the reading's
//          own time; the median over every reading of 30 s.
// CPU      This process's user and system time over the same 30 s, which
//          is all publishing: per second and per sensor.
// lost     The broker stopped for 20 s while the 16 go on, then started
//          again: the readings fed that the subscriber never got.
// rate     One publisher fed 200,000 readings at once: readings delivered
//          to the subscriber per second, from the first fed to the last come.
// drain    A spool of 100 MB of readings (messages of 500) left by a run
//          before; varnik-monitor started on it and on a virtual sensor at
//          the line's rate: readings delivered per second from the first to
//          the last, and the sensor's cycles a second meanwhile against the
//          line's rate.
// disk     A spool bounded at 10 MB given 30 MB: what its folder takes on
//          disk (st_blocks) against the bound.
#include "bench/broker_support.h"
#include "bench/process_support.h"
#include "bus/publisher.h"
#include "bus/spool.h"
#include "link/protocol.h"
#include "sim/pty_server.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

using namespace varnik;
using Clock = bus::Clock;
using bench::Broker;
using bench::Format;
using bench::Row;

namespace {

constexpr int Sensors = 16;
constexpr double LineRate = link::LineCycleRate;
constexpr int ReplayReadings = 200000;

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// mosquitto_sub on every sensor's readings, a persistent session, each
// message stamped with its arrival ("%U": seconds since the epoch).
class Subscriber {
  public:
    Subscriber(int port, const std::string &out) : out_(out) {
        pid_ = bench::Spawn({"/usr/bin/mosquitto_sub", "-p", std::to_string(port), "-h",
                             "127.0.0.1", "-q", "1", "-c", "-i", "bench-subscriber", "-t",
                             "varnik/v1/bench/+/readings", "-F", "%U %t %p"},
                            out);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    ~Subscriber() {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    // Every reading come: per topic the seqs, the latencies in s, and the
    // time the last came.
    struct Seen {
        std::map<std::string, std::set<int64_t>> seqs;
        std::vector<double> latencies;
        long long readings = 0; // duplicates left out
        double last = 0;
    };
    Seen Read() const {
        Seen seen;
        std::ifstream in(out_);
        std::string stamp, topic, payload;
        while (in >> stamp >> topic && std::getline(in >> std::ws, payload)) {
            const QJsonObject message = QJsonDocument::fromJson(payload.c_str()).object();
            if (!seen.seqs[topic].insert(message["seq"].toInteger()).second) continue;
            const double came = std::stod(stamp);
            seen.last = std::max(seen.last, came);
            for (const QJsonValue row : message["readings"].toArray()) {
                const auto when = bus::ParseUtcText(row.toArray()[0].toString().toStdString());
                if (!when) continue;
                seen.latencies.push_back(
                    came - std::chrono::duration<double>(when->time_since_epoch()).count());
                ++seen.readings;
            }
        }
        return seen;
    }

  private:
    std::string out_;
    pid_t pid_ = -1;
};

std::unique_ptr<bus::Publisher> Publisher(const QTemporaryDir &dir, int port, int sensor) {
    bus::PublisherOptions options;
    options.access.url = {false, "127.0.0.1", port, ""};
    options.root = bus::TopicRoot("bench", "line" + std::to_string(sensor));
    options.spoolFolder = dir.filePath("spool" + QString::number(sensor)).toStdString();
    auto publisher = std::make_unique<bus::Publisher>(options, [](auto &, auto &) {});
    std::string error;
    if (!publisher->Start("/dev/null", &error)) std::fprintf(stderr, "%s\n", error.c_str());
    publisher->Online("BENCH");
    return publisher;
}

// Feeds every publisher at the line's rate for `seconds`; the readings fed.
long long Feed(std::vector<std::unique_ptr<bus::Publisher>> &publishers, double seconds) {
    const auto period = std::chrono::duration<double>(1 / LineRate);
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    long long fed = 0;
    for (auto next = std::chrono::steady_clock::now(); next < until;
         next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(period)) {
        std::this_thread::sleep_until(next);
        for (auto &publisher : publishers)
            publisher->Reading({Clock::now(), {1200, 2100, 600, 1327, 2322, 1300, 3}});
        fed += static_cast<long long>(publishers.size());
    }
    return fed;
}

bool WaitForAll(const Subscriber &subscriber, long long readings, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (subscriber.Read().readings < readings && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    return subscriber.Read().readings >= readings;
}

void SixteenSensors() {
    QTemporaryDir dir;
    Broker broker(dir);
    Subscriber subscriber(broker.port, dir.filePath("sub.txt").toStdString());
    std::vector<std::unique_ptr<bus::Publisher>> publishers;
    for (int i = 0; i < Sensors; ++i)
        publishers.push_back(Publisher(dir, broker.port, i));
    long long fed = Feed(publishers, 5); // settle
    const double cpu = CpuSeconds();
    const auto from = std::chrono::steady_clock::now();
    fed += Feed(publishers, 30);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
    const double perSensor = (CpuSeconds() - cpu) / seconds / Sensors;
    WaitForAll(subscriber, fed, 10);
    std::vector<double> latencies = subscriber.Read().latencies;
    std::nth_element(latencies.begin(), latencies.begin() + latencies.size() / 2, latencies.end());
    const double median = latencies.empty() ? 1e9 : latencies[latencies.size() / 2];
    Row("16 sensors: reading to subscriber, median", Format("%.0f ms", median * 1000),
        "<= 1000 + 20 ms", median <= 1.020);
    Row("16 sensors: CPU for publishing, per sensor", Format("%.5f s/s", perSensor), "<= 0.001 s/s",
        perSensor <= 0.001);

    broker.Stop();
    fed += Feed(publishers, 20);
    broker.Start();
    fed += Feed(publishers, 5);
    for (auto &publisher : publishers)
        publisher->Stop(std::chrono::seconds(30));
    WaitForAll(subscriber, fed, 30);
    const long long lost = fed - subscriber.Read().readings;
    Row("16 sensors: readings lost across a 20 s outage", Format("%.0f of %.0f", lost, fed), "0",
        lost == 0);
}

void Replay() {
    QTemporaryDir dir;
    Broker broker(dir);
    Subscriber subscriber(broker.port, dir.filePath("sub.txt").toStdString());
    auto publisher = Publisher(dir, broker.port, 0);
    std::this_thread::sleep_for(std::chrono::seconds(1)); // connected
    const double from = std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
    for (int i = 0; i < ReplayReadings; ++i)
        publisher->Reading({Clock::now(), {1200, 2100, 600, 1327, 2322, 1300, 3}});
    WaitForAll(subscriber, ReplayReadings, 60);
    const Subscriber::Seen seen = subscriber.Read();
    const double rate = seen.readings / (seen.last - from);
    Row("one publisher replaying: readings delivered", Format("%.0f /s", rate), ">= 20,000 /s",
        rate >= 20000);
    publisher->Stop();
}

// Fills the spool at `folder` with readings messages of `perMessage` until it
// holds `bytes`; the readings it holds.
long long FillSpool(const std::string &folder, uint64_t bound, uint64_t bytes, int perMessage) {
    bus::Spool spool;
    std::string error;
    if (!spool.Open(folder, bound, &error)) std::fprintf(stderr, "%s\n", error.c_str());
    const std::vector<bus::BusReading> readings(
        perMessage, {Clock::now(), {1200, 2100, 600, 1327, 2322, 1300, 3}});
    bus::Dropped dropped;
    long long kept = 0;
    for (uint64_t put = 0; put < bytes;) {
        const bus::Spooled message{
            .topic = "readings", .seq = spool.TakeSeq("readings"), .readings = perMessage};
        const std::string payload = bus::ReadingsPayload({spool.Epoch(), message.seq}, readings);
        spool.Put(message, payload, &dropped);
        put += payload.size();
        kept += perMessage;
    }
    spool.NoteNewestReading(1); // nothing to take from a record
    return kept - dropped.readings;
}

uint64_t DiskUse(const std::string &folder) {
    uint64_t bytes = 0;
    for (const auto &entry : std::filesystem::directory_iterator(folder)) {
        struct stat info {};
        stat(entry.path().c_str(), &info);
        bytes += static_cast<uint64_t>(info.st_blocks) * 512;
    }
    return bytes;
}

void Drain() {
    QTemporaryDir dir;
    Broker broker(dir);
    Subscriber subscriber(broker.port, dir.filePath("sub.txt").toStdString());
    const std::string data = dir.filePath("data").toStdString();
    const long long backlog = FillSpool(data + "/bus-spool/line0", 200ull << 20, 100ull << 20, 500);
    sim::PtyServer::Options options;
    options.lineRate = true;
    options.linkPath = dir.filePath("line0").toStdString();
    sim::PtyServer sensor(sim::Sensor(1), options);
    unsetenv("XDG_RUNTIME_DIR"); // no socket for the window: the monitor alone
    const pid_t monitor = bench::Spawn(
        {bench::ProgramDir() + "/varnik-monitor", "--data-dir", data, "--port",
         "line0=" + options.linkPath, "--mqtt", "mqtt://127.0.0.1:" + std::to_string(broker.port),
         "--mqtt-prefix", "varnik/v1/bench", "--mqtt-buffer-mb", "200"},
        "/dev/null", dir.filePath("stderr").toStdString());
    const double from = std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
    // The line counted from a second after the first request on, past the
    // identification and parameter read of the start.
    sensor.WaitRequests(1, 20);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    sensor.ClearRequests();
    const auto started = std::chrono::steady_clock::now();
    // Drained once no segment is left; the subscriber's file is read after.
    const std::string spool = data + "/bus-spool/line0";
    auto segments = [&] {
        int n = 0;
        for (const auto &entry : std::filesystem::directory_iterator(spool))
            n += entry.path().extension() == ".seg";
        return n;
    };
    while (segments() > 0 && std::chrono::steady_clock::now() - started < std::chrono::minutes(5))
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::this_thread::sleep_for(std::chrono::seconds(1)); // the last reach the subscriber
    const Subscriber::Seen seen = subscriber.Read();
    const double lineRate = static_cast<double>(sensor.Requests().size()) / seconds / LineRate;
    kill(monitor, SIGTERM);
    waitpid(monitor, nullptr, 0);
    const double rate = std::min(seen.readings, backlog) / (seen.last - from);
    Row("100 MB spool drained: readings delivered", Format("%.0f /s", rate), ">= 20,000 /s",
        rate >= 20000);
    Row("line rate while draining", Format("%.3f", lineRate), ">= 0.97", lineRate >= 0.97);

    const std::string small = dir.filePath("small").toStdString();
    FillSpool(small, 10 << 20, 30 << 20, 500);
    const double used = static_cast<double>(DiskUse(small)) / (10 << 20);
    Row("spool bounded at 10 MB, given 30 MB: disk use / bound", Format("%.3f", used), "<= 1",
        used <= 1);
}

} // namespace

int main() {
    std::printf("The plant bus: one private mosquitto on 127.0.0.1\n");
    SixteenSensors();
    Replay();
    Drain();
    return 0;
}

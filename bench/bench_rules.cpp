// The cost of varnik-monitor's live rules: 16 and 100 sensors, each fed
// `hours` (default 1) of readings at the line's rate (9.70 a second, noisy,
// a quarter of them shifted in X for the middle third so that alarms rise
// and clear) the way each sensor's thread feeds them, checked against a
// saved baseline, and the same sensors without one. Prints the CPU time the
// rules add per sensor per second of the line's time, with its goal, for
// the baseline's subgroups of 1 min and, the worst case, of raw readings
// (each reading a subgroup).
//
//   bench_rules [hours]
#include "bench/process_support.h"
#include "link/protocol.h"
#include "monitor/live_rules.h"

#include <cstdio>
#include <ctime>
#include <random>

using namespace varnik;
using bench::Format;
using bench::Row;

namespace {

constexpr link::RowValues Steady{600, 880, 920, 1023, 1501, 800, 0};
constexpr double Goal = 0.0002; // CPU s per s per sensor

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// A steady light's baseline, sigma 3 counts, for subgroups of `size`.
std::shared_ptr<const spc::Baseline> MakeBaseline(spc::SubgroupSize size) {
    auto b = std::make_shared<spc::Baseline>();
    constexpr int Column[spc::ChartChannels] = {3, 4, 5, 0, 1, 2};
    for (int channel = 0; channel < spc::ChartChannels; ++channel)
        b->channels[channel] = {spc::Spread::Deviation, double(Steady[Column[channel]]), 3.0,
                                spc::CountResolution};
    b->subgroup = size;
    b->cno = {{0, 0.99}, {255, 0.01}};
    return b;
}

// The CPU seconds that `sensors` sensors' rules take over `hours` of
// readings; *alarms counts the alarms they raised.
double Feed(int sensors, std::shared_ptr<const spc::Baseline> baseline, double hours,
            long long *alarms) {
    monitor::RulesSettings settings;
    settings.baseline = std::move(baseline);
    settings.clearAfter = monitor::DefaultClearAfter;
    const monitor::RulesOutput out{
        [alarms](const std::string &event, const std::string &) { *alarms += event == "alarm"; },
        [](const bus::AlarmStatus &) {}, [](const std::string &, const std::string &) {}};
    const auto image = std::make_unique<uint16_t[]>(link::ImageWords);
    std::vector<std::unique_ptr<monitor::LiveRules>> rules;
    const auto start = std::chrono::system_clock::from_time_t(1'800'000'000);
    for (int i = 0; i < sensors; ++i) {
        rules.push_back(std::make_unique<monitor::LiveRules>(settings, out));
        rules.back()->Start(nullptr, start);
        rules.back()->Parameters(image.get(), start);
    }
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0, 3);
    const long long readings = static_cast<long long>(hours * 3600 * link::LineCycleRate);
    const auto step = std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::duration<double>(1 / link::LineCycleRate));
    // The readings are made before the clock runs: only the rules count.
    std::vector<link::RowValues> values(4096);
    for (link::RowValues &v : values) {
        v = Steady;
        for (int c = 0; c < 6; ++c)
            v[c] = static_cast<uint16_t>(v[c] + std::lround(noise(random)));
    }
    const double before = CpuSeconds();
    for (long long r = 0; r < readings; ++r) {
        const auto when = start + r * step;
        const bool shifted = r > readings / 3 && r < 2 * readings / 3;
        for (int i = 0; i < sensors; ++i) {
            link::RowValues v = values[(r * 31 + i) % values.size()];
            if (shifted && i % 4 == 0) v[3] = static_cast<uint16_t>(v[3] + 30);
            rules[i]->Reading(v, when);
        }
    }
    return CpuSeconds() - before;
}

} // namespace

int main(int argc, char **argv) {
    const double hours = argc > 1 ? std::max(std::atof(argv[1]), 0.1) : 1;
    std::printf("varnik-monitor's live rules: %.1f h of readings at %.2f /s a sensor\n", hours,
                link::LineCycleRate);
    const struct {
        const char *name;
        spc::SubgroupSize size;
    } sizes[] = {{"subgroups of 1 min", spc::DefaultSubgroup},
                 {"raw readings", {spc::SubgroupSize::Raw, 0}}};
    for (int sensors : {16, 100})
        for (const auto &size : sizes) {
            long long alarms = 0, none = 0;
            const double without = Feed(sensors, nullptr, hours, &none);
            const double with = Feed(sensors, MakeBaseline(size.size), hours, &alarms);
            const double perSensor = (with - without) / (hours * 3600) / sensors;
            Row(Format("rules, %.0f sensors, ", sensors).append(size.name).c_str(),
                Format("%.7f s per s per sensor (%.0f alarms)", perSensor, double(alarms)),
                "<= 0.0002 s per s", perSensor <= Goal);
        }
    return 0;
}

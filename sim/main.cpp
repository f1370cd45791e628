// varnik-sim: a virtual colour sensor on a pseudo-terminal.
#include "link/rec_reader.h"
#include "sim/pty_server.h"
#include "sim/unplug.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

using namespace varnik::sim;

namespace {

const char Usage[] =
    "usage: varnik-sim [options]\n"
    "  --link PATH        keep PATH as a symbolic link to the terminal device\n"
    "  --eeprom FILE      keep the EEPROM in FILE between runs\n"
    "  --ident TEXT       identification text (at most 48 characters)\n"
    "  --seed N           seed of the measurement noise\n"
    "  --noise S          Gaussian noise of S counts on RED, GREEN and BLUE (default 0)\n"
    "  --line-rate        pace every byte at 19200 baud\n"
    "  --fault KIND       no-reply, short, extra, late-byte, delay, garbage, hangup\n"
    "  --fault-order CODE inject the fault only on requests with this order code\n"
    "                     (no-reply with order 4: an EEPROM that is not read back)\n"
    "  --fault-every N    inject the fault on every Nth such request\n"
    "  --fault-delay MS   how late a delayed reply comes (default 2500)\n"
    "  --replay FILE      answer measurements with the rows of a REC recording, in turn\n"
    "  --cno-sequence L   report the colour numbers of the list L (such as 3,3,3,255) in turn\n"
    "                     instead of classifying: each 0 to 14, or 255 for none\n"
    "  --shift-at S       the --shift steps begin S seconds after the start (default 0)\n"
    "  --shift CH=+N      a step of N counts (or -N) in channel CH: R, G, B, X, Y or\n"
    "                     INT, added to the value reported (repeatable)\n"
    "  --shift-for S      the steps last S seconds (default: to the end)\n"
    "  --drift CH=N/h     a steady drift of N counts an hour in channel CH from the\n"
    "                     start (repeatable)\n"
    "  --eeprom-fault WORD store image word WORD (0-89) one higher than it was sent\n"
    "  --unplug-after S   S seconds after the start, or after the last replug, the\n"
    "                     terminal and its link disappear, as a pulled USB adapter's\n"
    "                     device does (repeatable)\n"
    "  --replug-after T   and come back T seconds later, a new terminal under the same\n"
    "                     link (default 3); after --unplug-every: for every loss\n"
    "  --unplug-every S   then unplugged every S seconds after each replug\n"
    "  -h, --help         print this text\n";

// What the command line asks for; the initial values hold for options that are not given.
struct Settings {
    PtyServer::Options server;
    std::string eeprom;
    std::string ident;
    uint32_t seed = 1;
    double noise = 0;
    FaultPlan fault;
    std::string replay;
    std::vector<uint16_t> colours; // reported in turn instead of classifying
    DriftPlan drift;
    double shiftAt = 0, shiftFor = -1; // of every step
    bool shiftTimed = false;           // --shift-at or --shift-for was given
    // Outside the range 0 to 89 that --eeprom-fault takes, so -1 means that the option was not
    // given.
    int eepromFault = -1;
    UnplugPlan unplug;
};

// Takes a whole decimal number from low to high, both included. Empty text fails because strtol
// then leaves end at the start, and text after the number fails too. The value is written even
// when the result is false.
bool ParseNumber(const char *text, long low, long high, long *value) {
    char *end = nullptr;
    *value = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && *value >= low && *value <= high;
}

// A number from low to high, fractions allowed.
bool ParseReal(const char *text, double low, double high, double *value) {
    char *end = nullptr;
    *value = std::strtod(text, &end);
    // strtod also reads "nan" and "inf": a NaN fails both comparisons, and an infinity lies
    // outside the limits.
    return end != text && *end == '\0' && *value >= low && *value <= high;
}

// One day, 86400 s: the upper limit of the options that take seconds.
constexpr double MaxSeconds = 24 * 60 * 60;

// --replug-after belongs to the --unplug-after before it; after
// --unplug-every, or alone, to every loss that --unplug-every makes.
void SetReplug(UnplugPlan *plan, double seconds, bool toEvery) {
    // With --unplug-after 5 --replug-after 2 --unplug-after 10, the 2 goes to the loss at 5 s, and
    // the one at 10 s keeps its default.
    if (toEvery || plan->unplugs.empty())
        plan->everyReplugAfter = seconds;
    else
        plan->unplugs.back().replugAfter = seconds;
}

// --shift-at, --shift, --shift-for and --drift; false for another option or
// a value they do not take.
bool ParseDriftOption(const std::string &opt, const char *arg, Settings *s) {
    // The step's times are still the defaults here; Parse fills them in after the last argument.
    Step step{};
    double perHour = 0;
    if (opt == "--shift" && ParseShift(arg, &step.channel, &step.counts)) {
        s->drift.steps.push_back(step);
        return true;
    }
    if (opt == "--drift" && ParseDrift(arg, &step.channel, &perHour)) {
        // Repeated drifts in a channel add up: X=+6/h and X=-2/h make 4 counts an hour.
        s->drift.perHour[static_cast<int>(step.channel)] += perHour;
        return true;
    }
    // A known option with a bad value also gives false. Parse then finds no other branch for it
    // and refuses the command line, so a number that ParseReal left behind is not used.
    const bool timed = (opt == "--shift-at" && ParseReal(arg, 0, MaxSeconds, &s->shiftAt)) ||
                       (opt == "--shift-for" && ParseReal(arg, 0, MaxSeconds, &s->shiftFor));
    s->shiftTimed = s->shiftTimed || timed;
    return timed;
}

bool Parse(int argc, char **argv, Settings *s) {
    bool everyLast = false; // --unplug-every came after the last --unplug-after
    for (int i = 1; i < argc; ++i) {
        const std::string opt = argv[i];
        // The one option without a value, so it is handled before the next argument is taken as
        // one.
        if (opt == "--line-rate") {
            s->server.lineRate = true;
            continue;
        }
        if (i + 1 >= argc) return false;
        // The next argument is the value whatever it looks like: "--link --eeprom" makes
        // "--eeprom" the path of the link.
        const char *arg = argv[++i];
        long n = 0;
        double seconds = 0;
        if (opt == "--link")
            s->server.linkPath = arg;
        else if (opt == "--eeprom")
            s->eeprom = arg;
        else if (opt == "--ident")
            s->ident = arg;
        else if (opt == "--replay")
            s->replay = arg;
        else if (opt == "--seed" && ParseNumber(arg, 0, UINT32_MAX, &n))
            s->seed = static_cast<uint32_t>(n);
        else if (opt == "--cno-sequence" && ParseColourSequence(arg, &s->colours))
            continue;
        else if (opt == "--noise" && ParseReal(arg, 0, 4095, &s->noise))
            continue;
        else if (ParseDriftOption(opt, arg, s))
            continue;
        else if (opt == "--unplug-after" && ParseReal(arg, 0, MaxSeconds, &seconds)) {
            // Only the time is given, so the time to the replug keeps its default until a
            // --replug-after follows. Clearing everyLast lets that option belong to this loss,
            // even when --unplug-every came earlier.
            s->unplug.unplugs.push_back({seconds});
            everyLast = false;
        } else if (opt == "--replug-after" && ParseReal(arg, 0, MaxSeconds, &seconds))
            SetReplug(&s->unplug, seconds, everyLast);
        else if (opt == "--unplug-every" && ParseReal(arg, 0.1, MaxSeconds, &s->unplug.every))
            everyLast = true;
        else if (opt == "--fault" && ParseFault(arg, &s->fault.fault))
            continue;
        else if (opt == "--fault-order" && ParseNumber(arg, 0, 255, &n))
            s->fault.order = static_cast<int>(n);
        else if (opt == "--fault-every" && ParseNumber(arg, 1, 1000000, &n))
            s->fault.every = static_cast<int>(n);
        else if (opt == "--fault-delay" && ParseNumber(arg, 0, 60000, &n))
            s->fault.delay = std::chrono::milliseconds(n);
        else if (opt == "--eeprom-fault" && ParseNumber(arg, 0, ImageWords - 1, &n))
            s->eepromFault = static_cast<int>(n);
        else
            return false;
    }
    // A step takes its time from --shift-at and --shift-for, wherever they are.
    for (Step &step : s->drift.steps) {
        // One pair of times serves every step. With neither option given, a step begins at 0 and,
        // as shiftFor is still -1, lasts for good.
        step.at = s->shiftAt;
        step.lasting = s->shiftFor;
    }
    // Times without a --shift would have nothing to act on, so they are refused as a usage error.
    const bool stepless = s->shiftTimed && s->drift.steps.empty();
    return s->ident.size() <= IdentChars && !stepless;
}

// The recording's rows as the sensor's measurements; false, with a message,
// when the file is refused.
bool LoadReplay(const std::string &path, Sensor *sensor) {
    std::vector<Measurement> rows;
    const varnik::link::RecReport report =
        varnik::link::ReadRecFile(path, [&](const varnik::link::RecRow &row) {
            // The values go into Measurement by position, so its members must stay in the order of
            // the row's values.
            const auto &v = row.values;
            rows.push_back({v[0], v[1], v[2], v[3], v[4], v[5], v[6]});
        });
    // A refused file ends the program with the sensor unchanged. Skipped rows only bring a
    // message, and the remaining ones are still replayed.
    if (!report.refused.empty()) {
        std::cerr << "varnik-sim: " << path << " " << report.refused << '\n';
        return false;
    }
    if (report.skipped > 0)
        std::cerr << "varnik-sim: " << path << ": " << SkippedText(report) << '\n';
    sensor->Replay(std::move(rows));
    return true;
}

} // namespace

int main(int argc, char **argv) {
    // Help is recognised only as the sole argument. It goes to standard output with status 0,
    // while a refused command line prints the same text to standard error with status 2.
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::cout << Usage;
        return 0;
    }
    Settings settings;
    if (!Parse(argc, argv, &settings)) {
        std::cerr << Usage;
        return 2;
    }
    // The sensor is set up completely before it moves into the server, because the server's thread
    // begins to answer requests within the constructor.
    Sensor sensor(settings.seed);
    // Without --ident the sensor keeps the identification it was made with.
    if (!settings.ident.empty()) sensor.ident = settings.ident;
    sensor.ReportColours(settings.colours);
    sensor.eepromFault = settings.eepromFault;
    sensor.SetNoise(settings.noise);
    sensor.SetDrift(settings.drift);
    if (!settings.eeprom.empty() && !sensor.UseEepromFile(settings.eeprom)) {
        std::cerr << "varnik-sim: " << settings.eeprom << " does not hold 90 numbers 0-65535\n";
        return 1;
    }
    if (!settings.replay.empty() && !LoadReplay(settings.replay, &sensor)) return 1;
    settings.server.record = false; // nobody asks, and a long run would fill the memory
    // Called for the first terminal and again for each one opened after a hangup or a replug. endl
    // flushes, so a program reading the output through a pipe gets the path at once.
    settings.server.onOpen = [](const std::string &path) { std::cout << path << std::endl; };

    // SIGINT and SIGTERM end the program; the server's thread never sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // A thread inherits the signal mask of the one that creates it, so this has to come before the
    // PtyServer is made. Blocked signals stay pending until they are waited for, which is why the
    // set goes on to RunUnplugPlan.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    try {
        // Throws when no terminal can be opened. On leaving the block, normally or by an
        // exception, the destructor joins the thread, closes the terminal and removes the link.
        PtyServer server(std::move(sensor), settings.server);
        server.SetFault(settings.fault);
        RunUnplugPlan(server, settings.unplug, stopSignals);
    } catch (const std::exception &e) {
        std::cerr << "varnik-sim: " << e.what() << '\n';
        return 1;
    }
    return 0;
}

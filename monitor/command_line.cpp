// The command line of varnik-monitor.
#include "rte/command_line.h"
#include "lending/protocol.h"
#include "monitor/settings.h"
#include "rte/utility.h"

#include <set>

namespace varnik::monitor {

const char Usage[] =
    "usage: varnik-monitor [--data-dir DIR] [--keep-days N] [BUS] [RULES]\n"
    "                      --port [NAME=]DEVICE ...\n"
    "       varnik-monitor [--data-dir DIR] [--keep-days N] [BUS] [RULES] --config FILE ...\n"
    "  BUS: [--mqtt URL] [--mqtt-prefix PREFIX] [--mqtt-ca FILE] [--mqtt-cert FILE]\n"
    "       [--mqtt-key FILE] [--mqtt-user NAME] [--mqtt-password-file FILE]\n"
    "       [--mqtt-buffer-mb N]\n"
    "  RULES: [--baseline NAME=FILE ...] [--clear-after N] [--cno-limit PERCENT]\n"
    "       varnik-monitor -h | --help | --version\n";

// The defaults and limits in this text are plain literals, not taken from the constants the parser
// uses, so a change to one of those has to be made here as well.
const char Help[] =
    "\n"
    "Watches VARNIK RGB colour sensors unattended, each on its own serial port, at\n"
    "the line's rate: one REC file a day per sensor (NAME-YYYY-MM-DD.csv) and an\n"
    "event log (NAME-events.csv) in the data folder. A lost sensor is reconnected\n"
    "(0.5 s to 10 s apart) without slowing the others. See varnik-monitor(1).\n"
    "\n"
    "Options:\n"
    "  --port [NAME=]DEVICE\n"
    "                  watch the sensor on DEVICE (a stable name such as\n"
    "                  /dev/serial/by-id/... is followed when the adapter comes\n"
    "                  back as another device), on a serial line on the network\n"
    "                  (rfc2217://HOST:PORT, tcp://HOST:PORT), or on port number\n"
    "                  1 to 16 as the window maps it; NAME names its files\n"
    "                  (default: the device's file name, HOST_PORT, or COM<n>);\n"
    "                  repeatable\n"
    "  --config FILE   watch the sensor a configuration file describes, one\n"
    "                  sensor a file; repeatable\n"
    "  --data-dir DIR  where the files go (default\n"
    "                  $XDG_DATA_HOME/varnik-scope/monitor)\n"
    "  --keep-days N   remove daily files more than N days old (default 90)\n"
    "  --mqtt URL      publish every sensor on the MQTT broker URL,\n"
    "                  mqtt://host[:port] or mqtts://host[:port] (TLS)\n"
    "  --mqtt-prefix PREFIX\n"
    "                  the topics' prefix, the sensor's name follows (default\n"
    "                  varnik/v1/HOST)\n"
    "  --mqtt-ca FILE  TLS: the CA certificates the broker's is checked with\n"
    "  --mqtt-cert FILE, --mqtt-key FILE\n"
    "                  TLS: the client's certificate and its key\n"
    "  --mqtt-user NAME\n"
    "                  the user name the broker knows the monitor by\n"
    "  --mqtt-password-file FILE\n"
    "                  the password's file, readable by its owner only\n"
    "  --mqtt-buffer-mb N\n"
    "                  unsent messages kept on disk per sensor (default 100 MB;\n"
    "                  past it the oldest readings go first)\n"
    "  --baseline NAME=FILE\n"
    "                  check the sensor NAME's subgroups live against the saved\n"
    "                  baseline FILE (varnik-ctl baseline), with its rules; an\n"
    "                  alarm is an event, a warning and, with a broker, the\n"
    "                  retained alarms topic; repeatable\n"
    "  --clear-after N an alarm clears after N subgroups in control (default 5)\n"
    "  --cno-limit PERCENT\n"
    "                  the share of none, or of a colour the baseline did not\n"
    "                  see, that a subgroup may hold (default: the baseline's\n"
    "                  share plus 3 standard errors, at least one reading's)\n"
    "  -h, --help      print this text\n"
    "  --version       print the version\n"
    "\n"
    "Configuration keys (\"key = value\" lines, # comments):\n"
    "  device          the sensor's serial device, its full path, or its line on\n"
    "                  the network, rfc2217://HOST:PORT or tcp://HOST:PORT\n"
    "                  (required)\n"
    "  name            its name in the file names (default: the file's name\n"
    "                  without .conf)\n"
    "  keep-days       days its daily files are kept (default --keep-days)\n"
    "  lend-group      the group whose members may borrow it in the window\n"
    "  mqtt            the broker it is published on (default --mqtt)\n"
    "  mqtt-prefix     its topics' prefix (default --mqtt-prefix)\n"
    "  mqtt-ca         as --mqtt-ca, its default\n"
    "  mqtt-cert       as --mqtt-cert, its default\n"
    "  mqtt-key        as --mqtt-key, its default\n"
    "  mqtt-user       as --mqtt-user, its default\n"
    "  mqtt-password-file\n"
    "                  as --mqtt-password-file, its default\n"
    "  mqtt-buffer-mb  as --mqtt-buffer-mb, its default\n"
    "  baseline        its saved baseline, as --baseline (a path relative to\n"
    "                  the file's folder)\n"
    "  clear-after     as --clear-after, its default\n"
    "  cno-limit       as --cno-limit, its default\n"
    "\n"
    "Signals: SIGTERM and SIGINT write what is held back and end it (status 0);\n"
    "SIGHUP opens every file afresh (after logrotate) and reads the baselines again.\n"
    "\n"
    "Exit status:\n"
    "  0   ended by SIGTERM or SIGINT\n"
    "  64  the command line or a configuration file is wrong (the message names\n"
    "      the line)\n"
    "  71  the system refuses what the monitor needs: too few open files for\n"
    "      the sensors (each takes up to 16; the soft limit is raised to the\n"
    "      hard one first), or the descriptors of the signals and the wake-up\n"
    "  73  the data folder cannot be made or written\n"
    "  75  another varnik-monitor watches a sensor of that name with its files in\n"
    "      the same data folder (NAME.lock there)\n";

namespace {

// The sensors the command line names, --port's first, then --config's.
std::string AddSensors(const rte::CommandLine &line, Settings *s) {
    // The first value that is refused ends the reading, and its message goes back unchanged.
    // Sensors added before it stay in s->sensors, so the settings are of use only when the
    // returned text is empty.
    for (const std::string &value : line.Values("--port")) {
        SensorConfig sensor;
        if (std::string error; !ParsePortOption(value, &sensor, &error)) return error;
        s->sensors.push_back(sensor);
    }
    for (const std::string &value : line.Values("--config")) {
        SensorConfig sensor;
        if (std::string error; !ReadSensorConfig(value, &sensor, &error)) return error;
        s->sensors.push_back(sensor);
    }
    return {};
}

// The options but --port and --config; empty, or what is wrong.
std::string TakeOptions(const rte::CommandLine &line, Settings *s) {
    // The program takes no operands. A device given without --port would end up here, which is why
    // the message names the two options that add sensors.
    if (const std::vector<std::string> operands = line.Operands(); !operands.empty())
        return "unexpected argument " + operands.front() + ": give sensors with --port or --config";
    // An empty folder is not an error at this point: ParseCommandLine puts the default in its
    // place once the options are read.
    s->dataDir = line.Value("--data-dir");
    // ParseKeepDays refuses an empty text, so it is called only when the option was given;
    // otherwise s->keepDays keeps the value it came with.
    if (line.Has("--keep-days"))
        if (std::string error =
                ParseKeepDays(line.Value("--keep-days"), &s->keepDays, "--keep-days");
            !error.empty())
            return error;
    // The loop follows the order of BusOptionNames, not that of the command line. With two wrong
    // values, the one whose option stands first in the table is reported. A repeated option is
    // handed to SetBusOption once for each value.
    for (const char *option : BusOptionNames)
        for (const std::string &value : line.Values(option))
            if (std::string error = SetBusOption(option, value, &s->bus); !error.empty())
                return error;
    // These options are read before any sensor is in s->sensors, so a sensor's name in a value
    // cannot be matched against the list yet. ResolveRules runs after the sensors have been added
    // and checked.
    for (const char *option : RulesOptionNames)
        for (const std::string &value : line.Values(option))
            if (std::string error = SetRulesOption(option, value, s); !error.empty()) return error;
    return AddSensors(line, s);
}

// Two sensors may share neither a name (their files) nor a device, also
// not one reached by two names (a link under /dev/serial/by-id).
std::string CheckSensors(const std::vector<SensorConfig> &sensors) {
    // Without this check an empty list would pass both tests below and the monitor would start
    // with nothing to watch.
    if (sensors.empty()) return "no sensor to watch: give --port or --config";
    std::set<std::string> names;
    for (size_t i = 0; i < sensors.size(); ++i) {
        const SensorConfig &sensor = sensors[i];
        // insert reports false in second when the name is already in the set. Names are compared
        // exactly, so two that differ only in case count as different.
        if (!names.insert(sensor.name).second)
            return sensor.origin + ": a second sensor named \"" + sensor.name +
                   "\": give each its own name";
        // Only earlier sensors are compared, so each pair is looked at once and the message blames
        // the later one. With three sensors the pairs are (1,0), (2,0) and (2,1). Names differ by
        // then, as the check above has returned otherwise.
        for (size_t j = 0; j < i; ++j)
            if (lending::SameDevice(sensor.device, sensors[j].device))
                return sensor.origin + ": " + sensor.device + " is watched twice: it is " +
                       sensors[j].name + "'s device (" + sensors[j].device + ")";
    }
    return {};
}

} // namespace

// Serves both the command line and the configuration files; what opens the message, so that it
// names the option or the key the user wrote. The result is empty on success, and on a refusal
// *days is left untouched.
std::string ParseKeepDays(const std::string &text, int *days, const std::string &what) {
    // The length limit keeps stoi from throwing: five digits reach 99999 at most, which fits an
    // int. Allowing digits only also shuts out signs, blanks and trailing text. Leading zeros are
    // taken, so "007" gives 7, but "000090" is refused for its six characters.
    const bool digits = !text.empty() && text.size() <= 5 &&
                        text.find_first_not_of("0123456789") == std::string::npos;
    // Text that is no number becomes 0, which lies below the range, so the one test that follows
    // refuses it along with numbers that are too small or too large.
    const int n = digits ? std::stoi(text) : 0;
    if (n < 1 || n > MaxKeepDays)
        return what + " wants a number of days from 1 to " + std::to_string(MaxKeepDays) +
               ", not \"" + text + "\"";
    *days = n;
    return {};
}

// Returns true when *s can be used, or when only the help or the version is wanted; false with the
// reason in *error. After false, *s may be partly filled. Options have to be declared to line
// before Parse, and the bus and rules options come from the same tables TakeOptions walks, so a
// name added to a table is both declared and read.
bool ParseCommandLine(int argc, char **argv, Settings *s, std::string *error) {
    rte::CommandLine line;
    for (const char *flag : {"-h", "--help", "--version"})
        line.Flag(flag);
    for (const char *option : {"--port", "--config", "--data-dir", "--keep-days"})
        line.Valued(option);
    for (const char *option : BusOptionNames)
        line.Valued(option);
    for (const char *option : RulesOptionNames)
        line.Valued(option);
    if (!line.Parse(argc, argv, error)) return false;
    // Answered before the other options are looked at, so "--help" works without a sensor and
    // beside a wrong value. The caller has to test help and version first, since no sensor is
    // checked on this path.
    if (line.Has("-h") || line.Has("--help") || line.Has("--version")) {
        // Exactly one of the two is set, and --version wins when both are given.
        s->help = !line.Has("--version");
        s->version = !s->help;
        return true;
    }
    if (*error = TakeOptions(line, s); !error->empty()) return false;
    if (s->dataDir.empty()) s->dataDir = rte::DataDir() + "/monitor";
    // 0 means that the sensor has no number of its own; ParseKeepDays never accepts 0, so it
    // cannot be mistaken for a given one. With "--keep-days 30", a sensor whose file says
    // "keep-days = 7" keeps 7 and one without the key gets 30. This has to wait until every sensor
    // has been added.
    for (SensorConfig &sensor : s->sensors)
        if (sensor.keepDays == 0) sensor.keepDays = s->keepDays;
    *error = CheckSensors(s->sensors);
    // Each step runs only while *error is empty, so the first fault is the one told and is not
    // overwritten. Both steps therefore work on a list that holds at least one sensor and no name
    // twice.
    if (error->empty()) *error = ResolveBusSettings(s);
    if (error->empty()) *error = ResolveRules(s);
    return error->empty();
}

} // namespace varnik::monitor

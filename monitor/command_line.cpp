// The command line of varnik-monitor.
#include "lending/protocol.h"
#include "monitor/settings.h"
#include "rte/utility.h"

#include <set>
#include <string_view>

namespace varnik::monitor {

const char Usage[] =
    "usage: varnik-monitor [--data-dir DIR] [--keep-days N] [BUS] --port [NAME=]DEVICE ...\n"
    "       varnik-monitor [--data-dir DIR] [--keep-days N] [BUS] --config FILE ...\n"
    "  BUS: [--mqtt URL] [--mqtt-prefix PREFIX] [--mqtt-ca FILE] [--mqtt-cert FILE]\n"
    "       [--mqtt-key FILE] [--mqtt-user NAME] [--mqtt-password-file FILE]\n"
    "       [--mqtt-buffer-mb N]\n"
    "       varnik-monitor -h | --help | --version\n";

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
    "\n"
    "Signals: SIGTERM and SIGINT write what is held back and end it (status 0);\n"
    "SIGHUP opens every file afresh (after logrotate).\n"
    "\n"
    "Exit status:\n"
    "  0   ended by SIGTERM or SIGINT\n"
    "  64  the command line or a configuration file is wrong (the message names\n"
    "      the line)\n"
    "  71  the system allows too few open files for the sensors (each takes\n"
    "      up to 16; the soft limit is raised to the hard one first)\n"
    "  73  the data folder cannot be made or written\n"
    "  75  another varnik-monitor watches a sensor of that name with its files in\n"
    "      the same data folder (NAME.lock there)\n";

namespace {

// The value of a long option at argv[*i], from "--option=value" or the next
// argument; false when there is none.
bool TakeValue(std::string_view option, int argc, char **argv, int *i, std::string *value) {
    const std::string_view arg = argv[*i];
    if (arg.size() > option.size())
        *value = arg.substr(option.size() + 1);
    else if (*i + 1 < argc)
        *value = argv[++*i];
    else
        return false;
    return !value->empty();
}

bool Named(std::string_view arg, std::string_view option) {
    return arg == option ||
           (arg.starts_with(option) && arg.size() > option.size() && arg[option.size()] == '=');
}

// One option at argv[*i]; empty, or what is wrong.
std::string ParseOption(int argc, char **argv, int *i, Settings *s) {
    const std::string arg = argv[*i];
    for (const char *option : {"--port", "--config", "--data-dir", "--keep-days"}) {
        if (!Named(arg, option)) continue;
        std::string value, error;
        if (!TakeValue(option, argc, argv, i, &value))
            return std::string(option) + " needs a value";
        SensorConfig sensor;
        if (Named(arg, "--port") && !ParsePortOption(value, &sensor, &error)) return error;
        if (Named(arg, "--config") && !ReadSensorConfig(value, &sensor, &error)) return error;
        if (!sensor.device.empty()) s->sensors.push_back(sensor);
        if (Named(arg, "--data-dir")) s->dataDir = value;
        if (Named(arg, "--keep-days")) return ParseKeepDays(value, &s->keepDays, "--keep-days");
        return {};
    }
    for (const char *option : BusOptionNames) {
        if (!Named(arg, option)) continue;
        std::string value;
        if (!TakeValue(option, argc, argv, i, &value))
            return std::string(option) + " needs a value";
        return SetBusOption(option, value, &s->bus);
    }
    return "unknown option " + arg;
}

// Two sensors may share neither a name (their files) nor a device, also
// not one reached by two names (a link under /dev/serial/by-id).
std::string CheckSensors(const std::vector<SensorConfig> &sensors) {
    if (sensors.empty()) return "no sensor to watch: give --port or --config";
    std::set<std::string> names;
    for (size_t i = 0; i < sensors.size(); ++i) {
        const SensorConfig &sensor = sensors[i];
        if (!names.insert(sensor.name).second)
            return sensor.origin + ": a second sensor named \"" + sensor.name +
                   "\": give each its own name";
        for (size_t j = 0; j < i; ++j)
            if (lending::SameDevice(sensor.device, sensors[j].device))
                return sensor.origin + ": " + sensor.device + " is watched twice: it is " +
                       sensors[j].name + "'s device (" + sensors[j].device + ")";
    }
    return {};
}

} // namespace

std::string ParseKeepDays(const std::string &text, int *days, const std::string &what) {
    const bool digits = !text.empty() && text.size() <= 5 &&
                        text.find_first_not_of("0123456789") == std::string::npos;
    const int n = digits ? std::stoi(text) : 0;
    if (n < 1 || n > MaxKeepDays)
        return what + " wants a number of days from 1 to " + std::to_string(MaxKeepDays) +
               ", not \"" + text + "\"";
    *days = n;
    return {};
}

bool ParseCommandLine(int argc, char **argv, Settings *s, std::string *error) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "-h" || arg == "--help" || arg == "--version") {
            s->help = arg != "--version";
            s->version = !s->help;
            return true;
        }
        if (*error = ParseOption(argc, argv, &i, s); !error->empty()) return false;
    }
    if (s->dataDir.empty()) s->dataDir = rte::DataDir() + "/monitor";
    for (SensorConfig &sensor : s->sensors)
        if (sensor.keepDays == 0) sensor.keepDays = s->keepDays;
    *error = CheckSensors(s->sensors);
    if (error->empty()) *error = ResolveBusSettings(s);
    return error->empty();
}

} // namespace varnik::monitor

// What varnik-monitor watches and where it writes: its command line and the
// configuration files it names, one sensor a file.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace varnik::spc {
struct Baseline;
}

namespace varnik::monitor {

// Exit codes.
inline constexpr int ExitDone = 0;    // stopped by SIGTERM or SIGINT, or --help
inline constexpr int ExitUsage = 64;  // the command line or a configuration file is wrong
inline constexpr int ExitSystem = 71; // the system refuses what the monitor needs, e.g. open files
inline constexpr int ExitCantCreate = 73; // the data folder cannot be made or written
inline constexpr int ExitInUse = 75;      // another monitor watches a sensor of the same files

inline constexpr int DefaultKeepDays = 90;
inline constexpr int MaxKeepDays = 36500;
inline constexpr int DefaultBusBufferMb = 100;
inline constexpr int DefaultClearAfter = 5;
inline constexpr int MaxClearAfter = 10000;

// Publishing on the plant bus (MQTT): the broker, how to reach it, the
// topics' prefix. No URL: nothing is published.
struct BusSettings {
    std::string url;      // mqtt://host[:port] or mqtts://host[:port]
    std::string prefix;   // the sensors' names follow; default varnik/v1/HOST
    std::string caFile;   // TLS: the CA certificates the broker's is checked with
    std::string certFile; // TLS: the client's certificate, and its key
    std::string keyFile;
    std::string user;         // empty: no user name
    std::string passwordFile; // the password's file, readable by its owner only
    int bufferMb = 0;         // unsent messages on disk at most, per sensor; 0: not given
};

// The live control-chart rules of a sensor: the saved baseline its
// subgroups are checked against, how many subgroups in control clear an
// alarm, and the share of none or of a colour the baseline did not see
// that raises one.
struct RulesSettings {
    std::string baselineFile;                      // as given; empty: no rules
    std::shared_ptr<const spc::Baseline> baseline; // the file read at start
    std::string baselineText;                      // and its text
    int clearAfter = 0;                            // 0 until set
    std::optional<double> cnoLimit; // % of a subgroup; none: the baseline's share + 3 SE
};

struct SensorConfig {
    std::string name;      // in the file names: NAME-YYYY-MM-DD.csv, NAME-events.csv
    std::string device;    // the serial device, as given: a stable name stays one
    int keepDays = 0;      // days the daily files are kept; 0 until set
    std::string lendGroup; // its members may borrow the sensor too; empty: its user and root
    std::string origin;    // where it was given, for messages: "--port ..." or the file
    BusSettings bus;       // how it is published: its file's mqtt keys, else the options
    RulesSettings rules;   // its file's keys, else the options
};

struct Settings {
    std::vector<SensorConfig> sensors;
    std::string dataDir; // default $XDG_DATA_HOME/varnik-scope/monitor
    int keepDays = DefaultKeepDays;
    BusSettings bus;
    int clearAfter = DefaultClearAfter;
    std::optional<double> cnoLimit;
    std::vector<std::pair<std::string, std::string>> baselines; // --baseline NAME=FILE
    bool help = false;
    bool version = false;
};

extern const char Usage[];
extern const char Help[];

// False, with *error naming the option, file and line, when the command
// line or a configuration file it names is wrong: an unknown option or key,
// a value out of range, no sensor, two sensors of one name or device.
bool ParseCommandLine(int argc, char **argv, Settings *settings, std::string *error);

// Reads one sensor's configuration file: `key = value` lines, `#` comments.
// False, with *error naming the file and line, when it is wrong. The name is
// the file's name without ".conf" unless the file names it.
bool ReadSensorConfig(const std::string &path, SensorConfig *sensor, std::string *error);

// A sensor given as NAME=DEVICE, as DEVICE (named after the device's file
// name, "ttyUSB0"), or as a port number n (the device COM<n> stands for, as
// in the window; named "COM<n>"). False, with *error, when the name is not
// one a file may carry.
bool ParsePortOption(const std::string &text, SensorConfig *sensor, std::string *error);

// A number of days to keep the daily files, 1 to MaxKeepDays; empty, or
// what is wrong with the text, beginning with `what`.
std::string ParseKeepDays(const std::string &text, int *days, const std::string &what);

// The options of the plant bus, each taking a value.
inline constexpr const char *BusOptionNames[] = {
    "--mqtt",      "--mqtt-prefix",        "--mqtt-ca",        "--mqtt-cert", "--mqtt-key",
    "--mqtt-user", "--mqtt-password-file", "--mqtt-buffer-mb",
};

// Sets one of BusOptionNames to `value`; empty, or what is wrong with it.
std::string SetBusOption(const std::string &option, const std::string &value, BusSettings *bus);

// Gives each sensor its bus settings: what its file gives, the command
// line's for the rest. Empty, or what is wrong: a URL that is none, TLS
// files without mqtts://, a password file others may read.
std::string ResolveBusSettings(Settings *settings);

// What is wrong with the broker password's file, named with the fix: none
// there or not readable (and why), a folder, empty, or owned by neither the
// user the monitor runs as nor root. Empty when it is fit to read.
std::string CheckPasswordFile(const std::string &path);

// The options of the live rules, each taking a value.
inline constexpr const char *RulesOptionNames[] = {"--baseline", "--clear-after", "--cno-limit"};

// Sets one of RulesOptionNames to `value`; empty, or what is wrong with it.
std::string SetRulesOption(const std::string &option, const std::string &value, Settings *settings);

// The values of the keys clear-after and cno-limit, and their options: a
// number of subgroups from 1 to MaxClearAfter, a share in % above 0 up to
// 100. Empty, or what is wrong with the text, beginning with `what`.
std::string ParseClearAfter(const std::string &text, int *subgroups, const std::string &what);
std::string ParseCnoLimit(const std::string &text, std::optional<double> *percent,
                          const std::string &what);

// Gives each sensor its rules: its file's keys, --baseline, the options'
// defaults for the rest; reads each baseline. Empty, or what is wrong: a
// --baseline for no sensor or for one whose file names one too, a baseline
// that cannot be read or is no baseline, or one made for another sensor
// than the one the sensor's event log in `settings->dataDir` told last.
std::string ResolveRules(Settings *settings);

// Whether a name may stand in a file name: letters, digits, '.', '_' and
// '-', at most 64, neither a '.' nor a '-' first.
bool ValidSensorName(const std::string &name);

// The name a device gives a sensor: its file name made fit for a name
// (link/file_name_part.h).
std::string NameFromDevice(const std::string &device);

} // namespace varnik::monitor

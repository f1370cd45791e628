// A sensor's configuration file: one `key = value` a line.
#include "monitor/lend_server.h"
#include "monitor/settings.h"
#include "rte/net_address.h"

#include <filesystem>
#include <fstream>
#include <set>

namespace varnik::monitor {

namespace {

// Sets a key's value; false, with *why, when the value is not one it takes.
using Setter = bool (*)(const std::string &value, SensorConfig *sensor, std::string *why);

// The value is stored before it is checked, as in SetDevice and SetLendGroup, so after false the
// sensor holds a refused value and must not be used.
bool SetName(const std::string &value, SensorConfig *sensor, std::string *why) {
    sensor->name = value;
    if (ValidSensorName(value)) return true;
    *why = "name \"" + value + "\" may hold only letters, digits, '.', '_' and '-' (at most 64, " +
           "no '.' or '-' first)";
    return false;
}

// A full path is accepted without a look at the file system, so a configuration can be read while
// its sensor is unplugged.
bool SetDevice(const std::string &value, SensorConfig *sensor, std::string *why) {
    sensor->device = value;
    if (value.starts_with('/')) return true;
    if (rte::IsNetworkPortName(value)) {
        // Parsed only to have the address checked and *why filled; the result is thrown away and
        // the device stays the text as written.
        rte::NetAddress address;
        return rte::ParseNetAddress(value, &address, why);
    }
    *why = "device wants the device's full path, such as /dev/serial/by-id/..., or a network "
           "address, rfc2217://HOST:PORT or tcp://HOST:PORT, not \"" +
           value + "\"";
    return false;
}

bool SetKeepDays(const std::string &value, SensorConfig *sensor, std::string *why) {
    *why = ParseKeepDays(value, &sensor->keepDays, "keep-days");
    return why->empty();
}

bool SetLendGroup(const std::string &value, SensorConfig *sensor, std::string *why) {
    sensor->lendGroup = value;
    if (GroupId(value)) return true;
    *why = "lend-group \"" + value + "\": no such group on this machine (getent group lists them)";
    return false;
}

// The keys of the plant bus are the options without their dashes.
template <int Option>
bool SetBus(const std::string &value, SensorConfig *sensor, std::string *why) {
    *why = SetBusOption(BusOptionNames[Option], value, &sensor->bus);
    return why->empty();
}

// SetBus<N> takes its option from position N of BusOptionNames: "mqtt-prefix" uses SetBus<1>, so
// BusOptionNames[1] has to be the prefix option. Whoever reorders that table has to renumber the
// entries of Keys.
struct Key {
    const char *name;
    Setter set;
};

// Every key a configuration file may hold; varnik-monitor(1) documents each.
// clang-format off
const Key Keys[] = {
    {"device", SetDevice},
    {"name", SetName},
    {"keep-days", SetKeepDays},
    {"lend-group", SetLendGroup},
    {"mqtt", SetBus<0>},
    {"mqtt-prefix", SetBus<1>},
    {"mqtt-ca", SetBus<2>},
    {"mqtt-cert", SetBus<3>},
    {"mqtt-key", SetBus<4>},
    {"mqtt-user", SetBus<5>},
    {"mqtt-password-file", SetBus<6>},
    {"mqtt-buffer-mb", SetBus<7>},
};
// clang-format on

std::string Trimmed(const std::string &s) {
    // Stripping the carriage return lets files with CRLF line ends read like others. For " a b "
    // first is 1 and the last kept position 3, so three characters, "a b", are returned.
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// One line; empty, or what is wrong with it.
std::string ReadLine(const std::string &text, SensorConfig *sensor, std::set<std::string> *seen) {
    const std::string line = Trimmed(text);
    if (line.empty() || line[0] == '#') return {};
    // Only the first '=' divides the line, so a value may hold more of them. A '#' starts a
    // comment only at the beginning of a line; after a value it belongs to the value.
    const auto eq = line.find('=');
    if (eq == std::string::npos) return "not a \"key = value\" line";
    const std::string key = Trimmed(line.substr(0, eq));
    const std::string value = Trimmed(line.substr(eq + 1));
    for (const Key &k : Keys) {
        if (key != k.name) continue;
        // A repeated key is an error rather than the last one winning. It is noted before its
        // value is looked at.
        if (!seen->insert(key).second) return key + " given twice";
        if (value.empty()) return key + " has no value";
        std::string why;
        return k.set(value, sensor, &why) ? std::string() : why;
    }
    return "unknown key \"" + key + "\"";
}

} // namespace

bool ReadSensorConfig(const std::string &path, SensorConfig *sensor, std::string *error) {
    std::ifstream in(path);
    if (!in) {
        *error = path + ": cannot be read";
        return false;
    }
    *sensor = SensorConfig{};
    sensor->origin = path;
    std::set<std::string> seen;
    std::string line;
    // Blank lines and comments are counted too, so the number in a message is the one an editor
    // shows.
    for (int number = 1; std::getline(in, line); ++number) {
        if (const std::string why = ReadLine(line, sensor, &seen); !why.empty()) {
            *error = path + ":" + std::to_string(number) + ": " + why;
            return false;
        }
    }
    if (sensor->device.empty()) {
        *error = path + ": no \"device = ...\" line: which serial device is the sensor on?";
        return false;
    }
    // An empty name means there was no "name" line, as ReadLine refuses an empty value. stem drops
    // the last extension only: "line3.conf" gives "line3" and "a.b.conf" gives "a.b". SetName
    // never saw this name, so it is checked here.
    if (sensor->name.empty()) {
        sensor->name = std::filesystem::path(path).stem().string();
        if (!ValidSensorName(sensor->name)) {
            *error = path + ": the file's name \"" + sensor->name +
                     "\" is no sensor name: add a line \"name = ...\"";
            return false;
        }
    }
    return true;
}

} // namespace varnik::monitor

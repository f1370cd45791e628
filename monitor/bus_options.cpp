// The options of the plant bus and the settings each sensor is published with.
#include "bus/access.h"
#include "monitor/bus_sink.h"
#include "monitor/settings.h"

#include <QSysInfo>

namespace varnik::monitor {

namespace {

// The text fields of BusSettings, by option.
struct TextOption {
    const char *name;
    // A member pointer lets one table serve parsing, inheriting and handing over to the bus, so a
    // new text option needs only its field and a row here.
    std::string BusSettings::*field;
};

const TextOption TextOptions[] = {
    {"--mqtt", &BusSettings::url},
    {"--mqtt-prefix", &BusSettings::prefix},
    {"--mqtt-ca", &BusSettings::caFile},
    {"--mqtt-cert", &BusSettings::certFile},
    {"--mqtt-key", &BusSettings::keyFile},
    {"--mqtt-user", &BusSettings::user},
    {"--mqtt-password-file", &BusSettings::passwordFile},
};

// 1048576, seven digits, which is also the longest value SetBusOption converts.
constexpr int MaxBufferMb = 1 << 20;

// The password file's trouble, named by where the file was given: the
// sensor's configuration file, or the command line (then the message begins
// with the file, not with an unrelated --port).
std::string CheckPassword(const SensorConfig &sensor, bool ownFile) {
    const std::string &path = sensor.bus.passwordFile;
    std::string error = CheckPasswordFile(path), password;
    // The password is read only to prove that it can be, then dropped. The general message stands
    // in when the read fails without giving a reason.
    if (error.empty() && !bus::ReadPasswordFile(path, &password, &error) && error.empty())
        error = "cannot read the password file " + path;
    if (error.empty()) return {};
    return ownFile ? sensor.origin + ": " + error : error;
}

// The access to the broker a sensor's settings give; empty, or what is wrong.
std::string CheckAccess(const SensorConfig &sensor, bool ownPasswordFile) {
    bus::BusAccess access;
    std::string error;
    if (!BusAccessOf(sensor.bus, &access, &error)) return sensor.origin + ": " + error;
    if (!access.url.topic.empty())
        return sensor.origin + ": the broker's URL names a topic; write mqtt://host[:port]";
    // The password file is looked at only when the resolved access names one.
    return access.passwordFile.empty() ? std::string() : CheckPassword(sensor, ownPasswordFile);
}

// Checks the prefix after defaults are filled in, so a host name that does not fit is caught as
// well. "plant/line1" passes; "/plant", "plant/" and "plant//line1" do not.
std::string CheckPrefix(const SensorConfig &sensor) {
    const std::string &prefix = sensor.bus.prefix;
    if (prefix.starts_with('$'))
        return sensor.origin + ": the prefix \"" + prefix +
               "\" begins with $, which the broker keeps for its own topics";
    if (prefix.find_first_of("+#") == std::string::npos && !prefix.starts_with('/') &&
        !prefix.ends_with('/') && prefix.find("//") == std::string::npos)
        return {};
    return sensor.origin + ": the prefix \"" + prefix +
           "\" is no topic prefix: levels split by single slashes, no + or #";
}

} // namespace

// Copies the text settings into the access fields of the same option name, then lets the bus
// resolve the URL. Options that FindAccessOption does not know are passed over.
bool BusAccessOf(const BusSettings &settings, bus::BusAccess *access, std::string *error) {
    for (const TextOption &text : TextOptions)
        if (const bus::AccessOption *option = bus::FindAccessOption(text.name))
            (*access).*option->field = settings.*text.field;
    return bus::ResolveAccess(settings.url, access, error);
}

// An option that is not in TextOptions is taken as the buffer size, so the caller must pass bus
// options only. Returns an empty string on success, else the message; a refused size leaves
// bufferMb as it was.
std::string SetBusOption(const std::string &option, const std::string &value, BusSettings *bus) {
    for (const TextOption &text : TextOptions)
        if (option == text.name) {
            bus->*text.field = value;
            return {};
        }
    const bool digits =
        value.size() <= 7 && value.find_first_not_of("0123456789") == std::string::npos;
    const int mb = digits ? std::stoi(value) : 0;
    if (mb < 1 || mb > MaxBufferMb)
        return option + " wants a number of MB from 1 to " + std::to_string(MaxBufferMb) +
               ", not \"" + value + "\"";
    bus->bufferMb = mb;
    return {};
}

// Fills the common defaults first, since the sensors inherit from them, and stops at the first
// sensor with an error; the sensors after it are then left unfilled.
std::string ResolveBusSettings(Settings *settings) {
    if (settings->bus.prefix.empty())
        settings->bus.prefix = "varnik/v1/" + QSysInfo::machineHostName().toStdString();
    if (settings->bus.bufferMb == 0) settings->bus.bufferMb = DefaultBusBufferMb;
    for (SensorConfig &sensor : settings->sensors) {
        // Must be noted before the loop below fills the field, or an inherited password file would
        // be blamed on the sensor's configuration file.
        const bool ownPasswordFile = !sensor.bus.passwordFile.empty();
        // An empty field counts as not given, so a sensor cannot blank out a common setting.
        for (const TextOption &text : TextOptions)
            if ((sensor.bus.*text.field).empty())
                sensor.bus.*text.field = settings->bus.*text.field;
        // 0 stands for not given; SetBusOption accepts no size below 1.
        if (sensor.bus.bufferMb == 0) sensor.bus.bufferMb = settings->bus.bufferMb;
        // With no broker from either place the prefix and access go unchecked, so faults in them
        // do not stop the program's settings from resolving.
        if (sensor.bus.url.empty()) continue;
        if (std::string error = CheckPrefix(sensor); !error.empty()) return error;
        if (std::string error = CheckAccess(sensor, ownPasswordFile); !error.empty()) return error;
    }
    return {};
}

} // namespace varnik::monitor

// Sensors named on the command line, and the names they carry into files.
#include "link/file_name_part.h"
#include "monitor/settings.h"
#include "rte/net_address.h"
#include "rte/serial.h"

#include <algorithm>
#include <filesystem>

namespace varnik::monitor {

namespace {

// The message in ParsePortOption spells this number out, so change both together.
constexpr size_t MaxNameChars = 64;

} // namespace

bool ValidSensorName(const std::string &name) {
    // The test for empty comes first, as name[0] is read after it.
    return !name.empty() && name.size() <= MaxNameChars && name[0] != '.' && name[0] != '-' &&
           std::all_of(name.begin(), name.end(), link::FileNameChar);
}

std::string NameFromDevice(const std::string &device) {
    return link::FileNamePart(std::filesystem::path(device).filename().string(), MaxNameChars);
}

bool ParsePortOption(const std::string &text, SensorConfig *sensor, std::string *error) {
    *sensor = SensorConfig{};
    sensor->origin = "--port " + text;
    // Only the first '=' splits, so the device may contain others.
    const auto eq = text.find('=');
    std::string device = eq == std::string::npos ? text : text.substr(eq + 1);
    // Each branch sets a name from the device; one given before '=' replaces it below. "3" is
    // named COM3, "lab=3" is named lab.
    if (const int port = rte::PortNumber(device); port > 0) {
        sensor->name = "COM" + std::to_string(port);
        device = rte::ComPortDevice(port);
    } else if (rte::IsNetworkPortName(device)) {
        sensor->name = NameFromDevice(device); // "HOST_PORT"
    } else if (device.find('/') != std::string::npos) {
        sensor->name = NameFromDevice(device);
        std::error_code ec; // without a working folder the path stays as given
        device = std::filesystem::absolute(device, ec).lexically_normal().string();
    }
    // An empty name, as in "=/dev/ttyS0", also replaces the derived one and is refused by
    // ValidSensorName.
    if (eq != std::string::npos) sensor->name = text.substr(0, eq);
    sensor->device = device;
    // A bare word that no branch took ends here. Its name may still be empty, so this comes before
    // the name check, which would complain of the name instead of the device.
    if (device.find('/') == std::string::npos) {
        *error = "--port " + text +
                 ": wants [NAME=]DEVICE, the device's path or a network address "
                 "(rfc2217://HOST:PORT, tcp://HOST:PORT), or a port number 1 to 16";
        return false;
    }
    if (const std::string problem = rte::PortNameProblem(device); !problem.empty()) {
        *error = "--port " + text + ": " + problem;
        return false;
    }
    // Names derived from the device pass the same check as given ones.
    if (!ValidSensorName(sensor->name)) {
        *error = "--port " + text + ": \"" + sensor->name +
                 "\" is no sensor name: letters, digits, '.', '_' and '-' (at most 64, no '.' "
                 "or '-' first)";
        return false;
    }
    return true;
}

} // namespace varnik::monitor

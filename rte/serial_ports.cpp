// Which device a port number stands for.
#include "rte/net_address.h"
#include "rte/serial.h"
#include "rte/settings.h"
#include "rte/state_reset.h"

#include <cstdlib>
#include <fstream>
#include <map>

namespace varnik::rte {

namespace {

// ComPortDevice looks here first, so an entry hides the environment and the ports file.
std::map<int, std::string> mapped; // ports named on the command line

std::string Trimmed(const std::string &s) {
    // The carriage return is trimmed too, so a file with Windows line ends works.
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// The device of the line "<name>=<device>" in the ports file; empty when there
// is none. Lines starting with '#' are comments.
std::string PortsFileEntry(const std::string &name) {
    // The file is read again at each lookup, so an edit counts from the next one. A missing file
    // yields no lines.
    std::ifstream in(detail::PortsFilePath());
    std::string line;
    while (std::getline(in, line)) {
        const std::string entry = Trimmed(line);
        const auto eq = entry.find('=');
        if (entry.empty() || entry[0] == '#' || eq == std::string::npos) continue;
        const std::string device = Trimmed(entry.substr(eq + 1));
        // The first matching line that has a device wins; a bare "COM3=" is passed over and a
        // later line can still supply one.
        if (Trimmed(entry.substr(0, eq)) == name && !device.empty()) return device;
    }
    return {};
}

} // namespace

std::string detail::PortsFilePath() {
    return ConfigDir() + "/ports.conf";
}

int PortNumber(const std::string &text) {
    // Eighteen digits fit a long long, so stoll cannot throw. Signs and spaces are refused; "007"
    // gives 7 and "17" gives 0.
    if (text.empty() || text.size() > 18 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    const long long n = std::stoll(text);
    return n >= 1 && n <= MaxComPort ? static_cast<int>(n) : 0;
}

std::string PortNameProblem(const std::string &text) {
    if (PortNumber(text) > 0) return {};
    NetAddress address;
    std::string why;
    // Tested before the slash below, because a malformed address also contains slashes and would
    // pass as a device path.
    if (IsNetworkPortName(text)) return ParseNetAddress(text, &address, &why) ? "" : why;
    if (text.find('/') != std::string::npos) return {};
    return "wants a number from 1 to 16, a device path or a network address "
           "(rfc2217://HOST:PORT, tcp://HOST:PORT), not \"" +
           text + "\"";
}

void MapComPort(int port, const std::string &device) {
    mapped[port] = device;
}

std::string ComPortDevice(int port) {
    if (auto it = mapped.find(port); it != mapped.end()) return it->second;
    const std::string name = "COM" + std::to_string(port);
    const char *env = std::getenv(("VARNIK_" + name).c_str());
    // An empty variable counts as unset.
    if (env && *env) return env;
    if (std::string device = PortsFileEntry(name); !device.empty()) return device;
#ifdef _WIN32
    return name;
#else
    // The names count from 0: COM1 is /dev/ttyS0.
    return "/dev/ttyS" + std::to_string(port - 1);
#endif
}

namespace {

// Afterwards ports resolve through the environment, the ports file and the default again.
void ResetMappedPortsState() {
    mapped.clear();
}

const StateReset resetMappedPortsStateRegistration(ResetMappedPortsState);

} // namespace

} // namespace varnik::rte

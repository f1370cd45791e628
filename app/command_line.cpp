#include "app/command_line.h"

#include "bus/url.h"
#include "rte/build_info.h"
#include "rte/serial.h"

#include <cstdio>
#include <filesystem>
#include <string_view>

namespace varnik::app {

namespace {

const char Synopsis[] = "varnik-scope [--port P] [--trends FILE.csv ...]";

const char Help[] =
    "\n"
    "Operates a VARNIK RGB colour sensor on a serial port: its identification,\n"
    "its parameters in RAM, EEPROM or a file, live measurements, the colour\n"
    "teach table and the drift over hours. Port n is the device in VARNIK_COM<n>,\n"
    "else in the line COM<n>=<device> of $XDG_CONFIG_HOME/varnik-scope/ports.conf,\n"
    "else /dev/ttyS<n-1>. See varnik-scope(1).\n"
    "\n"
    "Options:\n"
    "  --port P           connect at start to port P, a number 1 to 16 (default 1),\n"
    "                     or a device path or a network address (rfc2217://HOST:PORT\n"
    "                     or tcp://HOST:PORT), which then stands for port 1\n"
    "  --trends FILE.csv ...\n"
    "                     open the trends window with a recording of REC: several\n"
    "                     files (or a folder) of one sensor open as one; without\n"
    "                     --port only that window opens, and no port\n"
    "  --trends mqtt://[USER@]HOST[:PORT]/PREFIX/NAME\n"
    "                     the same with the live readings of a sensor that\n"
    "                     varnik-monitor publishes on the plant bus (mqtts:// for TLS)\n"
    "  --mqtt-user U      with --trends mqtt[s]://: the user at the broker\n"
    "  --mqtt-password-file F\n"
    "                     the file whose first line is the password (mode 600)\n"
    "  --mqtt-ca F, --mqtt-cert F, --mqtt-key F\n"
    "                     mqtts://: the CA certificates the broker is checked with\n"
    "                     (default: the system's), the client's certificate and key\n"
    "  -h, --help         print this text\n"
    "  --version          print the version\n";

void Tell(const std::string &text) {
    std::fprintf(stderr, "varnik-scope: %s\n", text.c_str());
}

// The value of an option at argv[*i], taken from "--option=value" or the
// next argument; empty when there is none.
std::string Value(std::string_view option, int argc, char **argv, int *i) {
    const std::string_view arg = argv[*i];
    if (arg.size() > option.size()) return std::string(arg.substr(option.size() + 1));
    return *i + 1 < argc ? argv[++*i] : "";
}

bool Named(std::string_view arg, std::string_view option) {
    return arg == option || (arg.starts_with(option) && arg[option.size()] == '=');
}

// A file, a folder, or the URL of a sensor on the plant bus.
void AddTrendsFile(const std::string &file, std::vector<std::string> *files) {
    std::error_code error;
    if (file.empty())
        Tell("--trends needs a file: varnik-scope --trends FILE.csv");
    else if (!bus::IsBusUrl(file) && !std::filesystem::exists(file, error))
        Tell("--trends " + file + ": no such file");
    else
        files->push_back(file);
}

std::optional<std::string> Port(const std::string &port) {
    const std::string problem = rte::PortNameProblem(port);
    if (problem.empty()) return port;
    Tell("--port " + problem);
    return std::nullopt;
}

} // namespace

bool AnsweredAtOnce(int argc, char **argv) {
    if (argc != 2) return false;
    const std::string_view option = argv[1];
    if (option == "--help" || option == "-h")
        std::printf("usage: %s\n       varnik-scope -h | --help | --version\n%s", Synopsis, Help);
    else if (option == "--version")
        std::printf("varnik-scope %s\n", VARNIK_VERSION);
    else
        return false;
    return true;
}

StartOptions ReadStartOptions(int argc, char **argv) {
    StartOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (Named(arg, "--trends")) {
            AddTrendsFile(Value("--trends", argc, argv, &i), &options.trendsFiles);
            while (i + 1 < argc && !std::string_view(argv[i + 1]).starts_with("--"))
                AddTrendsFile(argv[++i], &options.trendsFiles);
        } else if (Named(arg, "--port")) {
            options.port = Port(Value("--port", argc, argv, &i));
        } else if (const bus::AccessOption *option =
                       bus::FindAccessOption(arg.substr(0, arg.find('=')))) {
            options.busAccess.*option->field = Value(option->name, argc, argv, &i);
            if ((options.busAccess.*option->field).empty())
                Tell(std::string(arg) + " needs a value");
        } else
            Tell("unknown option " + std::string(arg) + " (usage: " + Synopsis + ")");
    }
    return options;
}

} // namespace varnik::app

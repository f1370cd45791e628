/*
 * Turns the program's arguments into start options, or into a text for the terminal.
 * AnsweredAtOnce comes first and deals with a lone help or version request; ReadStartOptions then
 * declares the options that take values, parses the line and checks it piece by piece. A wrong
 * line is refused with a message, while a missing recording is only reported and skipped.
 */
#include "app/command_line.h"

#include "bus/url.h"
#include "rte/build_info.h"
#include "rte/command_line.h"
#include "rte/serial.h"

#include <cstdio>
#include <filesystem>
#include <string_view>

namespace varnik::app {

// The extern declaration in the header gives this constant external linkage; WinMain needs it to
// print the usage beside an error.
const char Usage[] = "usage: varnik-scope [--port P] [--trends FILE.csv ...] [--board "
                     "mqtt://HOST/varnik/v1/#]\n"
                     "       varnik-scope -h | --help | --version\n";

namespace {

// Starts with an empty line because it is printed directly after Usage.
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
    "  --board mqtt://[USER@]HOST[:PORT]/varnik/v1/#\n"
    "                     open the board: every sensor that varnik-monitor publishes\n"
    "                     under that topic filter, a tile each, grouped by site\n"
    "                     (mqtts:// for TLS); without --port no port is opened\n"
    "  --mqtt-user U      with --trends mqtt[s]:// and --board: the user at the broker\n"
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

// A file, a folder, or the URL of a sensor on the plant bus; a file that is
// not there is told and left aside.
void AddTrendsFile(const std::string &file, std::vector<std::string> *files) {
    // With an error code, exists does not throw; a path that cannot be queried counts as not
    // there.
    std::error_code error;
    // The URL test comes first, as a bus address would never be found as a file.
    if (!bus::IsBusUrl(file) && !std::filesystem::exists(file, error))
        Tell("--trends " + file + ": no such file");
    else
        files->push_back(file);
}

} // namespace

bool AnsweredAtOnce(int argc, char **argv) {
    // Answers only when the option is the sole argument; beside others it is left to
    // ReadStartOptions.
    if (argc != 2) return false;
    const std::string_view option = argv[1];
    if (option == "--help" || option == "-h")
        std::printf("%s%s", Usage, Help);
    else if (option == "--version")
        std::printf("varnik-scope %s\n", VARNIK_VERSION);
    else
        return false;
    return true;
}

// On false, options may already be partly filled: a good --port is stored before a bad --board is
// refused. The caller should then use only *error.
bool ReadStartOptions(int argc, char **argv, StartOptions *options, std::string *error) {
    rte::CommandLine line;
    // Options that take a value must be declared before Parse, so that it can tell their values
    // from operands.
    line.Valued("--trends");
    line.Valued("--port");
    line.Valued("--board");
    for (const bus::AccessOption &option : bus::AccessOptions)
        line.Valued(option.name);
    if (!line.Parse(argc, argv, error)) return false;
    // The files after the first of --trends belong to it.
    const std::vector<std::string> operands = line.Operands();
    // Bare arguments make sense only as further recordings, so without --trends the first one is
    // named in the error.
    if (!operands.empty() && !line.Has("--trends")) {
        *error = "unexpected argument " + operands.front() + ": files follow --trends";
        return false;
    }
    if (line.Has("--port")) {
        // The assignment puts the verdict straight into *error; an empty text means that the port
        // name is acceptable.
        if (*error = rte::PortNameProblem(line.Value("--port")); !error->empty()) {
            *error = "--port " + *error;
            return false;
        }
        options->port = line.Value("--port");
    }
    if (line.Has("--board")) {
        if (!bus::IsBusUrl(line.Value("--board"))) {
            *error = "--board wants the broker and a topic filter: --board mqtt://HOST/varnik/v1/#";
            return false;
        }
        options->board = line.Value("--board");
    }
    // Values of --trends go before the operands: for "--trends a.csv b.csv", a.csv is the option's
    // value and b.csv an operand, and they are added in that order.
    for (const std::vector<std::string> &files : {line.Values("--trends"), operands})
        for (const std::string &file : files)
            AddTrendsFile(file, &options->trendsFiles);
    // Each table entry pairs an option name with a pointer to the BusAccess member that receives
    // its value.
    for (const bus::AccessOption &option : bus::AccessOptions)
        options->busAccess.*option.field = line.Value(option.name);
    // Still true when every recording was left aside; trendsFiles is then empty, and without
    // --board WinMain starts as if --trends had not been given.
    return true;
}

} // namespace varnik::app

/*
 * Turns the argument list into an Options and refuses what does not fit the command. ParseOptions
 * declares the options to rte::CommandLine, lets it parse, copies the values into the fields,
 * splits the command from its operands and hands the result to CheckCommand, which passes baseline
 * on to CheckBaseline. The checks return the text of the first problem, or an empty string when
 * there is none, and ParseOptions returns false with that text. The usage and help texts are not
 * built from the option tables, so a changed option has to be entered in both.
 */
#include "ctl/options.h"

#include "rte/command_line.h"
#include "rte/serial.h"

#include <set>
#include <vector>

namespace varnik::ctl {

// main prints this before Help and also hands it over when a command line is refused, so it has to
// read well without Help.
const char Usage[] =
    "usage: varnik-ctl [--port P] [--borrow] ident\n"
    "       varnik-ctl [--port P ... | --all] [--borrow] get [--eeprom] [-o FILE | DIR]\n"
    "       varnik-ctl [--port P ... | --all] [--borrow] send [--eeprom] FILE\n"
    "       varnik-ctl [--port P ... | --all] [--borrow] verify [--eeprom] FILE\n"
    "       varnik-ctl [--port P ... | --all] [--borrow] diff A B\n"
    "       varnik-ctl [--port P] [--borrow] measure [-n N]\n"
    "       varnik-ctl watch URL [--topic T] [-n N] [--time] [--mqtt-user U]\n"
    "                  [--mqtt-password-file F] [--mqtt-ca F] [--mqtt-cert F]\n"
    "                  [--mqtt-key F]\n"
    "       varnik-ctl baseline FILE... --from TIME --to TIME [--subgroup S]\n"
    "                  [--parameters FILE] -o NAME.baseline\n"
    "       varnik-ctl -h | --help | --version\n";

// Begins with an empty line because main prints it straight after Usage. Defaults, limits and exit
// statuses are plain text here and do not follow the code when it changes.
const char Help[] =
    "\n"
    "Reads, writes, verifies and measures a VARNIK RGB colour sensor on a serial\n"
    "port, with the same frames and waits as the window. Needs no display.\n"
    "\n"
    "Commands:\n"
    "  ident        print the sensor's identification text on one line\n"
    "  get          read the parameter set from the sensor's RAM (EEPROM with\n"
    "               --eeprom) and write it as a parameter file (90 words, one a\n"
    "               line) to FILE, or to standard output without -o\n"
    "  send FILE    write the parameter file FILE into the sensor's RAM (EEPROM\n"
    "               with --eeprom); a file that is not exactly 90 numbers from 0\n"
    "               to 65535 is refused and nothing is sent. Returns when the\n"
    "               frame has left the port and the sensor has had its time to\n"
    "               store it (0.2 s, EEPROM 0.3 s). With --eeprom it then reads\n"
    "               the EEPROM back and compares: \"SEND to EEPROM verified\" on\n"
    "               standard error, or the words it holds otherwise, in verify's\n"
    "               lines, and exit status 1. Every send is added to the change\n"
    "               log $XDG_DATA_HOME/varnik-scope/changes.log (default\n"
    "               ~/.local/share/varnik-scope/changes.log)\n"
    "  verify FILE  read the sensor's RAM (EEPROM with --eeprom) and compare it\n"
    "               with FILE; prints one line per differing word: its index,\n"
    "               its name, the file's value, then the sensor's, as in\n"
    "               \"28 row 2 INT: 1300 \u2192 1200\", or \"identical\" on standard\n"
    "               error\n"
    "  diff A B     compare two parameter sets, each a parameter file, ram (the\n"
    "               sensor's RAM) or eeprom (its EEPROM; ./ram for a file of\n"
    "               that name); prints verify's lines, A's value before B's\n"
    "  measure      print measurements as CSV with the header\n"
    "               time,R,G,B,X,Y,INT,CNo (time: local, ISO 8601 with\n"
    "               milliseconds); N rows with -n, else until interrupted. A\n"
    "               reply with values no sensor measures is left out (it is no\n"
    "               row) and told on standard error\n"
    "  watch URL    print the readings of a sensor on the plant bus (MQTT) as\n"
    "               measure does, as they come: URL is\n"
    "               mqtt://[USER@]host[:port]/TOPIC or mqtts://..., TOPIC the\n"
    "               sensor's topic root such as varnik/v1/SITE/NAME; N rows\n"
    "               with -n, else until interrupted. The sensor's state, a lost\n"
    "               broker, and the messages missed, repeated or refused (larger\n"
    "               than 1 MB, or unreadable) are told on standard error, with\n"
    "               control characters escaped, and so is a topic nobody\n"
    "               publishes under (no state nor readings within 5 s)\n"
    "  baseline FILE...\n"
    "               take the control limits of the readings from --from to --to\n"
    "               in the REC files FILE (a week of varnik-monitor's daily\n"
    "               files, say) and save them as a baseline file with -o; prints\n"
    "               the limits as a table. The sensor and its parameter set come\n"
    "               from the monitor's event log and parameter file beside daily\n"
    "               files; for other recordings give --parameters\n"
    "\n"
    "Options:\n"
    "  --port P     the port: a number 1 to 16 (default 1), mapped as in the\n"
    "               window to the device in VARNIK_COM<P>, else in the line\n"
    "               COM<P>=<device> of $XDG_CONFIG_HOME/varnik-scope/ports.conf\n"
    "               (default ~/.config/varnik-scope/ports.conf), else\n"
    "               /dev/ttyS<P-1>; or the path of the device itself, or a\n"
    "               serial line on the network, rfc2217://HOST:PORT or\n"
    "               tcp://HOST:PORT. Given more than once, get, send, verify\n"
    "               and diff serve each port\n"
    "  --all        get, send, verify and diff serve every sensor that answers:\n"
    "               on the ports 1 to 16 whose devices exist, and under\n"
    "               /dev/serial/by-id/\n"
    "  --borrow     a port that varnik-monitor watches is borrowed from it for\n"
    "               the command and given back after (the monitor logs lent and\n"
    "               returned); without it such a port is \"held by varnik-monitor,\n"
    "               sensor NAME\" and not served (exit status 3)\n"
    "  --eeprom     get, send and verify work with the EEPROM instead of RAM\n"
    "  -o FILE      get writes the parameter file FILE; for several sensors\n"
    "               the folder DIR, one file each, PORT-IDENTIFICATION.dat;\n"
    "               baseline writes the baseline file FILE\n"
    "  -n N         measure and watch print N rows\n"
    "  --from TIME, --to TIME\n"
    "               baseline: the first and the last reading of the span, local\n"
    "               time as 2024-03-05T06:00 (seconds and a blank for the T\n"
    "               allowed)\n"
    "  --subgroup S baseline: the subgroup size, 1min (default), 10s, 1h, raw or\n"
    "               N readings\n"
    "  --parameters FILE\n"
    "               baseline: the parameter file the sensor measured with\n"
    "  --topic T    watch: the sensor's topic root, when the URL names none\n"
    "  --time       watch: each message on standard error begins with its local\n"
    "               time, as the rows' time column writes it\n"
    "  --mqtt-user U, --mqtt-password-file F\n"
    "               watch: the user at the broker (or USER@ in the URL), and\n"
    "               the file whose first line is the password (mode 600)\n"
    "  --mqtt-ca F, --mqtt-cert F, --mqtt-key F\n"
    "               watch with mqtts://: the CA certificates the broker is\n"
    "               checked with (default: the system's), the client's\n"
    "               certificate and its key\n"
    "  -h, --help   print this text\n"
    "  --version    print the version\n"
    "\n"
    "Data go to standard output, messages to standard error.\n"
    "\n"
    "Several sensors are served side by side, each in a thread of its own. Each\n"
    "gets one line on standard output, its port, its identification and what\n"
    "came of it, parted by tabs (\"COM2<tab>VIRTUAL RGB ...<tab>SEND to EEPROM\n"
    "verified\"); what it would print alone follows on standard error, each line\n"
    "after its port. The exit status is the highest of theirs.\n"
    "\n"
    "Exit status:\n"
    "  0   done\n"
    "  1   verify or diff found differing words, or the EEPROM read back after\n"
    "      send --eeprom holds other values than were sent\n"
    "  2   the sensor did not answer within 2.0 s, answered with the wrong\n"
    "      length, or sent damaged values 5 times in a row\n"
    "  3   the port cannot be opened (the message says why and what to do), or\n"
    "      varnik-monitor holds it and --borrow was not given\n"
    "  4   a file was refused or could not be written, or the span of baseline\n"
    "      holds too few readings or no known parameter set (the message says why)\n"
    "  64  the command line does not follow the usage\n"
    "\n"
    "Examples:\n"
    "  varnik-ctl --port 2 get --eeprom -o sensor-0815.dat\n"
    "  varnik-ctl send --eeprom line-3.dat && echo \"sensor configured\"\n"
    "  varnik-ctl diff eeprom ram\n"
    "  varnik-ctl --port /dev/ttyUSB0 measure -n 100 > colours.csv\n"
    "  varnik-ctl watch mqtt://broker/varnik/v1/halle2/filler > filler.csv\n"
    "  varnik-ctl --all --borrow get --eeprom -o backup-2024-03-05\n"
    "  varnik-ctl --port 1 --port 2 --port 3 send --eeprom line-3.dat\n"
    "  varnik-ctl baseline /var/lib/varnik-monitor/line1-2024-03-05.csv \\\n"
    "      --from 2024-03-05T06:00 --to 2024-03-05T12:00 -o line1.baseline\n";

namespace {

// A name accepted here must be handled in main: watch and baseline are called there directly, the
// other names are looked up with at(), which throws for one its map lacks. help and version are
// not in the set, as they come from options only.
const std::set<std::string> commands = {"ident", "get",     "send",  "verify",
                                        "diff",  "measure", "watch", "baseline"};
// The options that take no value, and those that take one.
const char *const Flags[] = {"-h",       "--help",   "--version", "--all",
                             "--eeprom", "--borrow", "--time"};
// The --mqtt options are not listed: ParseOptions adds them from bus::AccessOptions.
const char *const Valued[] = {"--port", "-o",   "-n",         "--topic",
                              "--from", "--to", "--subgroup", "--parameters"};

// Digits only, so signs, blanks and the empty text fail. The limit of 18 digits keeps std::stoll
// from throwing: 999999999999999999 is below the largest long long, about 9.22 times 10 to the
// 18th, while 19 digits could exceed it.
bool IsNumber(const std::string &text) {
    return !text.empty() && text.size() <= 18 &&
           text.find_first_not_of("0123456789") == std::string::npos;
}

// Runs after CheckCommand's tests for options of other commands, so --eeprom or -n with baseline
// is already refused there. Whether the times and the subgroup can be read is left to
// MakeBaselineFile.
std::string CheckBaseline(const Options &o, const std::vector<std::string> &operands) {
    if (operands.empty()) return "baseline needs the recordings: FILE...";
    if (!o.ports.empty() || o.all || o.borrow) return "baseline reads recordings: give no port";
    if (o.from.empty() || o.to.empty()) return "baseline needs the span: --from TIME --to TIME";
    if (o.output.empty()) return "baseline needs the file to write: -o NAME.baseline";
    return {};
}

// Checks the options against the command they were given to.
std::string CheckCommand(const Options &o, const std::vector<std::string> &operands) {
    // The order decides which problem is told when there are several: first an unknown command,
    // then options that belong elsewhere, then operands and ports.
    const std::string &c = o.command;
    if (!commands.count(c)) return "unknown command \"" + c + "\"";
    if (o.eeprom && c != "get" && c != "send" && c != "verify")
        return "--eeprom belongs to get, send and verify";
    if (!o.output.empty() && c != "get" && c != "baseline") return "-o belongs to get and baseline";
    // The subgroup has a default, so being non-empty does not show that it was set; it is compared
    // with that of a fresh Options instead.
    const bool spanned = !o.from.empty() || !o.to.empty() || !o.parameters.empty();
    if ((spanned || o.subgroup != Options{}.subgroup) && c != "baseline")
        return "--from, --to, --subgroup and --parameters belong to baseline";
    if (o.count > 0 && c != "measure" && c != "watch") return "-n belongs to measure and watch";
    if (!o.topic.empty() && c != "watch") return "--topic belongs to watch";
    if (o.stamp && c != "watch") return "--time belongs to watch";
    if (o.accessGiven && c != "watch") return "the --mqtt options belong to watch";
    // baseline leaves here: the checks of operands and ports below are for the other commands.
    if (c == "baseline") return CheckBaseline(o, operands);
    if (c == "watch" && (operands.size() != 1 || !o.ports.empty() || o.all))
        return "watch needs one URL and no port";
    if (c == "watch" && o.borrow) return "--borrow belongs to the commands that use a port";
    if (c == "diff" && operands.size() != 2)
        return "diff needs two sources A and B, each a FILE, ram or eeprom";
    // watch has its URL in FILE's place; a wrong count of its operands was told above already. For
    // the commands without operands the count must be 0, so "measure x" gives "measure takes no
    // FILE".
    const bool wantsFile = c == "send" || c == "verify" || c == "watch";
    if (c != "diff" && operands.size() != (wantsFile ? 1u : 0u))
        return wantsFile ? c + " needs one FILE" : c + " takes no FILE";
    // The first port with a problem ends the check; an empty text from PortNameProblem lets the
    // port pass.
    for (const std::string &port : o.ports)
        if (const std::string problem = rte::PortNameProblem(port); !problem.empty())
            return "--port " + problem;
    if (o.all && !o.ports.empty()) return "--all serves every port: give no --port with it";
    // --all falls under this too, even where only one sensor would answer.
    if (Several(o) && (c == "ident" || c == "measure"))
        return c + " serves one port: give --port once";
    if (Several(o) && c == "get" && o.output.empty())
        return "get from several sensors needs -o DIR, the folder of their files";
    return {};
}

} // namespace

// --all counts as several however many sensors answer. main asks this to choose between
// ServeSeveral and the one port in o.port, so the checks and the dispatch agree.
bool Several(const Options &o) {
    return o.all || o.ports.size() > 1;
}

// On false *error holds the reason and *o may be partly filled. On true the options have passed
// CheckCommand, except after a help or version request, where only command is set and nothing else
// is checked.
bool ParseOptions(int argc, char **argv, Options *o, std::string *error) {
    rte::CommandLine line;
    for (const char *flag : Flags)
        line.Flag(flag);
    for (const char *option : Valued)
        line.Valued(option);
    for (const bus::AccessOption &option : bus::AccessOptions)
        line.Valued(option.name);
    if (!line.Parse(argc, argv, error)) return false;
    // Asked before the operands are looked at, so that --help works without a command. Parse has
    // run already, so a line it refuses gets no help text. With both options given, --version
    // wins.
    if (line.Has("--help") || line.Has("-h") || line.Has("--version")) {
        o->command = line.Has("--version") ? "version" : "help";
        return true;
    }
    o->ports = line.Values("--port");
    o->all = line.Has("--all");
    o->eeprom = line.Has("--eeprom");
    o->borrow = line.Has("--borrow");
    o->stamp = line.Has("--time");
    o->output = line.Value("-o");
    o->topic = line.Value("--topic");
    o->from = line.Value("--from");
    o->to = line.Value("--to");
    o->parameters = line.Value("--parameters");
    // Set only when given, so that the default in Options survives.
    if (line.Has("--subgroup")) o->subgroup = line.Value("--subgroup");
    // The conditions run left to right: IsNumber keeps bad text from std::stoll, whose result goes
    // into o->count and must be 1 or more. For "-n 0" the digits pass, the count is 0 and the line
    // is refused; for "-n 12x" stoll is not called.
    if (const std::string n = line.Value("-n");
        line.Has("-n") && !(IsNumber(n) && (o->count = std::stoll(n)) >= 1)) {
        *error = "-n wants a number of rows from 1 up, not \"" + n + "\"";
        return false;
    }
    // Each table entry carries an option's name and the member of o->access it fills, so the same
    // table serves the declaration above and the copy here. accessGiven lets CheckCommand refuse
    // them all with one test.
    for (const bus::AccessOption &option : bus::AccessOptions)
        if (line.Has(option.name)) {
            o->access.*option.field = line.Value(option.name);
            o->accessGiven = true;
        }
    // The first operand is the command, the rest belong to it: "diff eeprom ram" gives command
    // diff, file eeprom, other ram, and files with both.
    std::vector<std::string> operands = line.Operands();
    if (operands.empty()) {
        *error = "no command given";
        return false;
    }
    o->command = operands.front();
    operands.erase(operands.begin());
    // port is what the commands on one port use; without --port it keeps the default of Options.
    if (!o->ports.empty()) o->port = o->ports.front();
    if (!operands.empty()) o->file = operands.front();
    if (operands.size() > 1) o->other = operands[1];
    // file and other hold at most two operands; baseline loads its recordings from this full list.
    o->files = operands;
    *error = CheckCommand(*o, operands);
    // An empty text is success, so a check that finds a problem must return words.
    return error->empty();
}

} // namespace varnik::ctl

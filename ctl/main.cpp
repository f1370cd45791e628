// varnik-ctl: the sensor from the command line, for scripts and production
// lines. Needs no display: it links neither widgets nor a platform plugin.
#include "ctl/commands.h"

#include "rte/build_info.h"
#include "rte/command_line.h"

#include <QCoreApplication>
#include <cstdio>
#include <map>

using namespace varnik::ctl;

int main(int argc, char **argv) {
    QCoreApplication application(argc, argv); // the serial port wants one
    Options options;
    std::string error;
    if (!ParseOptions(argc, argv, &options, &error))
        return varnik::rte::RefuseCommandLine("varnik-ctl", error, Usage);
    if (options.command == "help") {
        std::printf("%s%s", Usage, Help);
        return ExitDone;
    }
    if (options.command == "version") {
        std::printf("varnik-ctl %s\n", VARNIK_VERSION);
        return ExitDone;
    }
    if (options.command == "watch") return Watch(options);               // no port
    if (options.command == "baseline") return MakeBaselineFile(options); // no port
    static const std::map<std::string, Command> commands = {{"ident", Ident}, {"get", Get},
                                                            {"send", Send},   {"verify", Verify},
                                                            {"diff", Diff},   {"measure", Measure}};
    const Command command = commands.at(options.command);
    if (Several(options)) return ServeSeveral(options, command);
    varnik::lending::Loan loan; // given back at the end, the port closed first
    if (const int code = TakePort(options.port, options.borrow, &loan); code != ExitDone)
        return code;
    varnik::link::Connection connection; // its port closes before the loan ends
    StartLink(connection);
    return command(connection, options);
}

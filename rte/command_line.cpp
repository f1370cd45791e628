/*
 * Wraps Qt's command line parser so that options keep their dashes in calls and messages. Flag and
 * Valued must declare the options before Parse runs, and the results are read after it. Each name
 * is kept twice: without dashes in the parser, and as written in flags_ or valued_, which Parse
 * and Refusal search to word a fault.
 */
#include "rte/command_line.h"

#include <QCommandLineParser>
#include <QStringList>
#include <algorithm>
#include <cstdio>

namespace varnik::rte {

namespace {

// Qt names an option without its dashes.
QString Bare(const std::string &name) {
    return QString::fromStdString(name.substr(name.find_first_not_of('-')));
}

std::vector<std::string> ToStrings(const QStringList &list) {
    std::vector<std::string> strings;
    for (const QString &s : list)
        strings.push_back(s.toStdString());
    return strings;
}

bool Among(const std::vector<std::string> &names, const std::string &name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

CommandLine::CommandLine() : parser_(std::make_unique<QCommandLineParser>()) {
    // Makes Qt read -n5 as option n with the value 5, not as a long option n5.
    parser_->setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    parser_->setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
}

// Defined here because the unique_ptr needs the complete QCommandLineParser to delete it.
CommandLine::~CommandLine() = default;

void CommandLine::Flag(const std::string &name) {
    flags_.push_back(name);
    parser_->addOption(QCommandLineOption(Bare(name)));
}

void CommandLine::Valued(const std::string &name) {
    valued_.push_back(name);
    parser_->addOption(QCommandLineOption(Bare(name), {}, "value"));
}

// Judges one argument by itself, split at the first equals sign: for a flag --all, --all=1 gives
// "--all takes no value". A valued option without an equals sign lacks its value only when it is
// the last argument, as otherwise the next one is its value. Empty means no fault here, and Parse
// moves on.
std::string CommandLine::Refusal(const std::string &arg, bool last) const {
    const size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    if (Among(flags_, name) && equals != std::string::npos) return name + " takes no value";
    if (Among(valued_, name) && equals == std::string::npos && last) return name + " needs a value";
    if (Among(flags_, name) || Among(valued_, name)) return {};
    // Short options may be run together, "-n5": the first letter names it.
    if (arg.size() > 2 && arg[1] != '-' &&
        (Among(flags_, arg.substr(0, 2)) || Among(valued_, arg.substr(0, 2))))
        return {};
    return "unknown option " + name;
}

// The caller passes *error empty: text already in it would stop the search for the fault and stand
// as the answer.
bool CommandLine::Parse(int argc, char **argv, std::string *error) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (!parser_->parse(arguments)) {
        // Qt's words name the option in quotes; ours name it as it is written.
        for (int i = 1; i < argc && error->empty(); ++i) {
            const std::string arg = argv[i];
            if (arg == "--") break;
            if (arg.size() > 1 && arg[0] == '-') *error = Refusal(arg, i + 1 == argc);
            // Steps over the value, so that in "--name -5" the -5 is not judged as an option.
            if (error->empty() && Among(valued_, arg)) ++i; // its value
        }
        // No single argument was to blame, so Qt's own words serve.
        if (error->empty()) *error = parser_->errorText().toStdString();
        return false;
    }
    // Qt accepts "--name=" as an empty value, so this is checked after its parse has succeeded.
    for (const std::string &name : valued_)
        for (const std::string &value : Values(name))
            if (value.empty()) {
                *error = name + " needs a value";
                return false;
            }
    return true;
}

bool CommandLine::Has(const std::string &name) const {
    return parser_->isSet(Bare(name));
}

std::string CommandLine::Value(const std::string &name) const {
    const std::vector<std::string> values = Values(name);
    return values.empty() ? std::string() : values.back();
}

std::vector<std::string> CommandLine::Values(const std::string &name) const {
    return ToStrings(parser_->values(Bare(name)));
}

std::vector<std::string> CommandLine::Operands() const {
    return ToStrings(parser_->positionalArguments());
}

int RefuseCommandLine(const char *program, const std::string &error, const char *usage) {
    std::fprintf(stderr, "%s: %s\n", program, error.c_str());
    std::fputs(usage, stderr);
    return ExitUsage;
}

} // namespace varnik::rte

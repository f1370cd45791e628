// One way of reading a command line for every program: long options as
// "--name value" or "--name=value", short ones as "-n value" or "-nvalue",
// options and operands in any order, "--" before operands that begin with
// a dash, and the same words for what is wrong.
#pragma once

#include <memory>
#include <string>
#include <vector>

class QCommandLineParser;

namespace varnik::rte {

// The exit status of a command line that does not follow the usage.
inline constexpr int ExitUsage = 64;

class CommandLine {
  public:
    CommandLine();
    ~CommandLine();
    CommandLine(const CommandLine &) = delete;
    CommandLine &operator=(const CommandLine &) = delete;

    // An option, named with its dashes ("--all", "-h"); valued ones take a
    // value, which must not be empty.
    void Flag(const std::string &name);
    void Valued(const std::string &name);

    // False with *error when the line does not follow the options: "unknown
    // option --x", "--port needs a value", "--all takes no value".
    bool Parse(int argc, char **argv, std::string *error);

    bool Has(const std::string &name) const;
    // The option's value given last, "" when it was not given.
    std::string Value(const std::string &name) const;
    // Every value of an option given more than once, in order.
    std::vector<std::string> Values(const std::string &name) const;
    // The arguments that are no option and no option's value, in order.
    std::vector<std::string> Operands() const;

  private:
    // What is wrong with argument `arg`, when Qt refused the line.
    std::string Refusal(const std::string &arg, bool last) const;

    std::unique_ptr<QCommandLineParser> parser_;
    std::vector<std::string> flags_, valued_;
};

// Tells "PROGRAM: ERROR" and the usage on standard error; ExitUsage.
int RefuseCommandLine(const char *program, const std::string &error, const char *usage);

} // namespace varnik::rte

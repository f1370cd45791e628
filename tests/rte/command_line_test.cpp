// The one way every program reads its command line: values after a blank or
// "=", short options run together with their value, options among the
// operands, and the same words for what is wrong.
#include "rte/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using varnik::rte::CommandLine;

// A parser that knows --all, -h, --port, -n and -o, having read args.
struct Parsed {
    CommandLine line;
    bool ok = false;
    std::string error;

    explicit Parsed(std::vector<std::string> args) {
        line.Flag("--all");
        line.Flag("-h");
        line.Valued("--port");
        line.Valued("-n");
        line.Valued("-o");
        args.insert(args.begin(), "program");
        std::vector<char *> argv;
        for (std::string &arg : args)
            argv.push_back(arg.data());
        ok = line.Parse(static_cast<int>(argv.size()), argv.data(), &error);
    }
};

TEST(CommandLine, TakesAValueAfterABlankOrAnEqualsSign) {
    const std::vector<std::string> lines[] = {
        {"--port", "/dev/ttyS1", "-n", "5"},
        {"--port=/dev/ttyS1", "-n5"},
        {"-n", "5", "get", "--port=/dev/ttyS1"},
    };
    for (const auto &args : lines) {
        Parsed p(args);
        SCOPED_TRACE(args.front());
        ASSERT_TRUE(p.ok) << p.error;
        EXPECT_EQ(p.line.Value("--port"), "/dev/ttyS1");
        EXPECT_EQ(p.line.Value("-n"), "5");
        EXPECT_FALSE(p.line.Has("--all"));
    }
}

TEST(CommandLine, KeepsRepeatedValuesAndOperandsInOrder) {
    Parsed p({"--port", "1", "get", "--all", "--port=2", "x.dat", "--", "-o"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.line.Values("--port"), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(p.line.Value("--port"), "2");
    EXPECT_TRUE(p.line.Has("--all"));
    EXPECT_EQ(p.line.Operands(), (std::vector<std::string>{"get", "x.dat", "-o"}));
}

TEST(CommandLine, NamesWhatIsWrongAsItIsWritten) {
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"--baud", "9600"}, "unknown option --baud"},
        {{"--baud=9600"}, "unknown option --baud"},
        {{"-x"}, "unknown option -x"},
        {{"get", "--port"}, "--port needs a value"},
        {{"--port="}, "--port needs a value"},
        {{"-o", ""}, "-o needs a value"},
        {{"--all=yes"}, "--all takes no value"},
    };
    for (const auto &c : cases) {
        Parsed p(c.args);
        SCOPED_TRACE(c.error);
        EXPECT_FALSE(p.ok);
        EXPECT_EQ(p.error, c.error);
    }
}

} // namespace

// varnik-monitor's command line and configuration files: what they name, and
// every mistake refused with the place it is in.
#include "monitor/settings.h"
#include "monitor/start_checks.h"
#include "sim/sensor.h"
#include "spc/baseline.h"
#include "tests/support/baseline_fixture.h"
#include "tests/support/test_env.h"

#include <QTemporaryDir>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace varnik::monitor;

namespace {

// Gives each test its own temporary folder for configuration, password and baseline files, and
// runs the real command line parser on a list of strings.
class MonitorSettings : public ::testing::Test {
  protected:
    std::string Write(const std::string &name, const std::string &text) {
        const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
        testenv::WriteFile(path, text);
        return path;
    }
    // Puts the program's name in front, as main would get it, and passes the parser's answer
    // through. args is taken by value because argv needs pointers to writable characters. They
    // point into the strings of args, so args must not grow once the loop has begun. No null
    // pointer closes the list; its size is what bounds it.
    static bool Parse(std::vector<std::string> args, Settings *s, std::string *error) {
        args.insert(args.begin(), "varnik-monitor");
        std::vector<char *> argv;
        for (std::string &a : args)
            argv.push_back(a.data());
        return ParseCommandLine(static_cast<int>(argv.size()), argv.data(), s, error);
    }
    QTemporaryDir dir;
};

// Covers both spellings of an option, "--port X" and "--port=X", and the ways a sensor gets its
// name: given, from the last part of the device path, from a COM number, from the configuration
// file's name or from its name line.
TEST_F(MonitorSettings, SensorsComeFromPortsAndConfigurationFiles) {
    // Comment lines, blanks around a line and an equals sign without blanks are all part of the
    // accepted format, hence the uneven spacing of keep-days.
    const std::string line3 = Write("line3.conf", "# the sensor at the filler\n"
                                                  "device = /dev/serial/by-id/usb-X-if00\n"
                                                  "  keep-days=30  \n"
                                                  "lend-group = dialout\n");
    const std::string named = Write("other.conf", "name = labeller\ndevice = /dev/ttyUSB4\n");
    // Port 2 stands for COM2, whose device is taken from this variable; the sensor is then named
    // COM2.
    testenv::ScopedEnv com2("VARNIK_COM2", std::string("/dev/ttyUSB9"));
    Settings s;
    std::string error;
    ASSERT_TRUE(Parse({"--port", "a=/dev/ttyUSB0", "--port=/dev/serial/by-id/usb-FT232R:A1-port0",
                       "--port", "2", "--config", line3, "--config=" + named, "--keep-days", "7",
                       "--data-dir", "/srv/colour"},
                      &s, &error))
        << error;
    // Name, device, days kept and lend group, ports and files in the order given. --keep-days 7
    // comes after the sensors on the command line and still reaches them, but line3 keeps the 30
    // of its own file.
    const std::vector<std::tuple<std::string, std::string, int, std::string>> expected = {
        {"a", "/dev/ttyUSB0", 7, ""},
        {"usb-FT232R_A1-port0", "/dev/serial/by-id/usb-FT232R:A1-port0", 7, ""},
        {"COM2", "/dev/ttyUSB9", 7, ""},
        {"line3", "/dev/serial/by-id/usb-X-if00", 30, "dialout"},
        {"labeller", "/dev/ttyUSB4", 7, ""},
    };
    // Stops the test on a wrong count, since the loop indexes s.sensors by the size of expected.
    ASSERT_EQ(s.sensors.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const SensorConfig &c = s.sensors[i];
        EXPECT_EQ(std::tie(c.name, c.device, c.keepDays, c.lendGroup), expected[i]);
    }
    EXPECT_EQ(s.dataDir, "/srv/colour");

    // Without --data-dir the data folder is built below XDG_DATA_HOME, which is set here so that
    // the result does not depend on who runs the test.
    testenv::ScopedEnv data("XDG_DATA_HOME", std::string("/home/op/.data"));
    Settings defaults;
    ASSERT_TRUE(Parse({"--port", "/dev/ttyS0"}, &defaults, &error)) << error;
    EXPECT_EQ(defaults.dataDir, "/home/op/.data/varnik-scope/monitor");
    EXPECT_EQ(defaults.sensors.at(0).keepDays, DefaultKeepDays);
}

// A case has either a file or arguments; the first has neither and stands for a bare call. Errors
// in a file carry its name and line, as in bad.conf:2 for the second line. A file without a device
// line is named without a number, as no single line is at fault.
TEST_F(MonitorSettings, MistakesAreRefusedWithTheirPlace) {
    const struct {
        std::string file; // the configuration, when the case has one
        std::vector<std::string> args;
        std::string error; // a part of the message
    } cases[] = {
        {"", {}, "no sensor to watch"},
        {"", {"--port"}, "--port needs a value"},
        {"", {"--baud", "9600"}, "unknown option --baud"},
        {"", {"--port", "/dev/ttyS0", "ttyS1"}, "unexpected argument ttyS1"},
        {"", {"--port", "a b=/dev/ttyS0"}, "\"a b\" is no sensor name"},
        {"", {"--port", ".x=/dev/ttyS0"}, "\".x\" is no sensor name"},
        {"", {"--port", "17"}, "--port 17: wants [NAME=]DEVICE"},
        {"", {"--port", "a=/dev/ttyS0", "--port", "a=/dev/ttyS1"}, "a second sensor named \"a\""},
        {"", {"--port", "a=/dev/ttyS0", "--port", "b=/dev/ttyS0"}, "/dev/ttyS0 is watched twice"},
        {"", {"--port", "/dev/ttyS0", "--keep-days", "0"}, "--keep-days wants a number"},
        {"", {"--config", "/no/such.conf"}, "/no/such.conf: cannot be read"},
        {"device = /dev/ttyS0\nspeed = 9600\n", {}, "bad.conf:2: unknown key \"speed\""},
        {"device /dev/ttyS0\n", {}, "bad.conf:1: not a \"key = value\" line"},
        {"device = /dev/ttyS0\ndevice = /dev/ttyS1\n", {}, "bad.conf:2: device given twice"},
        {"device = ttyS0\n", {}, "bad.conf:1: device wants the device's full path"},
        {"device =\n", {}, "bad.conf:1: device has no value"},
        {"device = /dev/ttyS0\nkeep-days = 9x\n", {}, "bad.conf:2: keep-days wants a number"},
        {"device = /dev/ttyS0\nname = ../x\n", {}, "bad.conf:2: name \"../x\" may hold only"},
        {"# only a comment\n", {}, "bad.conf: no \"device = ...\" line"},
        {"device = /dev/ttyS0\nlend-group = nosuchgroup\n",
         {},
         "bad.conf:2: lend-group \"nosuchgroup\": no such group"},
    };
    for (const auto &c : cases) {
        std::vector<std::string> args = c.args;
        // The same bad.conf is written anew for each case, so a case must not rely on what an
        // earlier one left in it.
        if (!c.file.empty()) args = {"--config", Write("bad.conf", c.file)};
        SCOPED_TRACE(c.error);
        Settings s;
        std::string error;
        EXPECT_FALSE(Parse(args, &s, &error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

// The two devices differ as text and match once the link is followed, unlike the repeated
// /dev/ttyS0 among the mistakes above. /dev/null serves as a target because it exists without a
// sensor attached. The message has to name the first sensor and the resolved device, or the user
// could not see why two different paths clash.
TEST_F(MonitorSettings, ADeviceReachedByTwoNamesIsWatchedOnce) {
    const std::string link = dir.filePath("by-id-link").toStdString();
    std::filesystem::create_symlink("/dev/null", link);
    Settings s;
    std::string error;
    EXPECT_FALSE(Parse({"--port", "a=/dev/null", "--port", "b=" + link}, &s, &error));
    EXPECT_EQ(error,
              "--port b=" + link + ": " + link + " is watched twice: it is a's device (/dev/null)");
}

// A password file the monitor cannot trust or read is refused at start, the
// message beginning with the file, not with a --port that has nothing to do
// with it.
TEST_F(MonitorSettings, PasswordFilesAreCheckedAtStart) {
    const std::string folder = dir.path().toStdString();
    // A lone newline: the file has a byte in it, but its first line, where the password belongs,
    // is empty.
    const std::string empty = Write("empty", "\n");
    const std::string others = Write("others", "secret\n");
    ::chmod(empty.c_str(), 0600);
    ::chmod(others.c_str(), 0600);
    // Both files get mode 0600, so that the owner is what the last case is about. The user number
    // 4321 needs no account, since chown takes the bare number.
    const bool root = ::geteuid() == 0; // only root can give a file away
    if (root) {
        ASSERT_EQ(::chown(others.c_str(), 4321, 4321), 0);
    }
    const struct {
        std::string file, error;
    } cases[] = {
        {"/no/such/file", "cannot read the password file /no/such/file: No such file or directory"},
        {folder, "the password file " + folder + " is a folder"},
        {empty, "the password file " + empty + " is empty: write the password on its first line"},
        {root ? others : "", "the password file " + others + " belongs to user 4321, not to "},
    };
    for (const auto &c : cases) {
        if (c.file.empty()) continue;
        SCOPED_TRACE(c.file);
        Settings s;
        std::string error;
        EXPECT_FALSE(Parse({"--port", "a=/dev/ttyS0", "--mqtt", "mqtt://localhost", "--mqtt-user",
                            "line1", "--mqtt-password-file", c.file},
                           &s, &error));
        // rfind with position 0 can match at the very start alone, so this asks that the message
        // begins with the expected text. Found further in, behind a --port prefix for instance, it
        // would fail.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
    const std::string conf =
        Write("line1.conf", "device = /dev/ttyS0\nmqtt = mqtt://localhost\nmqtt-user = u\n"
                            "mqtt-password-file = " +
                                empty + "\n");
    Settings s;
    std::string error;
    EXPECT_FALSE(Parse({"--config", conf}, &s, &error));
    // From a configuration file the message begins with that file, then names the password file.
    EXPECT_EQ(error.rfind(conf + ": the password file " + empty + " is empty", 0), 0u) << error;
}

// A sensor's baseline comes from its file (relative to the file's folder)
// or --baseline, is read at start, and is refused when it cannot be read, is
// no baseline, or was made for another sensor than the one the data
// folder's event log knows under that name.
TEST_F(MonitorSettings, BaselinesAreReadAtStartOrRefused) {
    const auto image = varnik::sim::Sensor::FactoryImage();
    const varnik::spc::Baseline b = testenv::SteadyBaseline(
        {600, 880, 920, 1023, 1501, 800, 0}, image.data(), varnik::spc::DefaultSubgroup, "SIM 1");
    // Write creates the file and gives its path; WriteTestBaseline then fills it and hands the
    // path on.
    const std::string good = testenv::WriteTestBaseline(b, Write("good.baseline", ""));
    const std::string data = dir.filePath("data").toStdString();
    std::filesystem::create_directory(data);
    // The detail of a started event is the device and the identification, so this log makes line2
    // known as SIM 2. The baseline is made for SIM 1, which is what the refusal further down rests
    // on.
    testenv::WriteFile(
        data + "/line2-events.csv",
        "time,event,detail\n2026-03-05T06:00:00.000,started,\"/dev/ttyS1, SIM 2\"\n");
    // The baseline is named without a folder and must be found beside line1.conf, not in the
    // directory the test runs in.
    const std::string conf = Write("line1.conf", "device = /dev/ttyS0\nbaseline = good.baseline\n"
                                                 "clear-after = 7\n");
    Settings s;
    std::string error;
    ASSERT_TRUE(
        Parse({"--config", conf, "--port", "line3=/dev/ttyS3", "--baseline", "line3=" + good,
               "--clear-after", "2", "--cno-limit", "0.5", "--data-dir", data},
              &s, &error))
        << error;
    // Finds a sensor by name, so the checks do not depend on the order of files and ports. The
    // result is dereferenced at once: ask just for names given to Parse above. The reference
    // points into s.
    const auto rulesOf = [&](const std::string &name) -> const RulesSettings & {
        return std::find_if(s.sensors.begin(), s.sensors.end(),
                            [&](const SensorConfig &c) { return c.name == name; })
            ->rules;
    };
    ASSERT_EQ(s.sensors.size(), 2u);
    const RulesSettings &line1 = rulesOf("line1"), &line3 = rulesOf("line3");
    EXPECT_EQ(line1.baselineFile, good);
    ASSERT_TRUE(line1.baseline && line3.baseline);
    EXPECT_EQ(line1.baseline->parameters, b.parameters);
    EXPECT_EQ(line1.baselineText, varnik::spc::BaselineText(b));
    // line1 keeps the 7 from its file although --clear-after 2 is given; line3, which has no file,
    // takes the 2.
    EXPECT_EQ(std::tie(line1.clearAfter, line3.clearAfter), std::make_tuple(7, 2));
    // The limit stays in percent as written: 0.5 means half a percent and is not turned into a
    // fraction.
    EXPECT_EQ(line3.cnoLimit, 0.5);

    const std::string port = "line2=/dev/ttyS1";
    const struct {
        std::vector<std::string> args;
        std::string error; // a part of the message
    } cases[] = {
        {{"--baseline", "line9=" + good},
         "--baseline line9=" + good + ": no sensor is named line9"},
        {{"--baseline", "line2"}, "--baseline wants NAME=FILE"},
        {{"--baseline", "line2=/no/such"}, "the baseline /no/such cannot be read: No such file"},
        {{"--baseline", "line2=" + conf}, "the baseline " + conf + " is not a baseline file"},
        {{"--baseline", "line2=" + good},
         "was made for the sensor \"SIM 1\", but line2 is \"SIM 2\""},
        {{"--clear-after", "0"}, "--clear-after wants a number of subgroups from 1"},
        {{"--cno-limit", "0"}, "--cno-limit wants a share in % above 0 up to 100, not \"0\""},
        {{"--cno-limit", "101"}, "--cno-limit wants a share"},
        {{"--cno-limit", "5%"}, "--cno-limit wants a share"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.error);
        // Each case starts from a command line with one sensor and adds a single mistake, so the
        // refusal comes from what was added.
        std::vector<std::string> args = {"--port", port, "--data-dir", data};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Settings refused;
        EXPECT_FALSE(Parse(args, &refused, &error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    // line1.conf already names this very file. Giving it again with --baseline is refused even
    // though both agree.
    Settings twice;
    EXPECT_FALSE(Parse({"--config", conf, "--baseline", "line1=" + good}, &twice, &error));
    EXPECT_NE(error.find("line1 has a baseline already"), std::string::npos) << error;
}

// Ties the service file to the program's own reckoning: raising MaxSensors or the files needed per
// sensor fails here until the unit's limit follows.
TEST(ServiceUnit, AllowsTheOpenFilesOfTheMostSensors) {
    const std::string unit =
        testenv::ReadFile(testenv::SourcePath("packaging/monitor/varnik-monitor@.service"));
    // The newline in the search makes the key match at the start of a line, not inside a comment.
    // With it the text is 13 characters long, so at + 13 is the first digit; stol stops at the
    // line's end.
    const auto at = unit.find("\nLimitNOFILE=");
    ASSERT_NE(at, std::string::npos);
    EXPECT_GE(std::stol(unit.substr(at + 13)), FilesNeeded(MaxSensors));
}

} // namespace

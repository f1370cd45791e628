// varnik-ctl baseline: a span of recordings saved as a baseline file, the
// sensor and its parameter set from the monitor's files beside them or from
// the parameter file given.
#include "rte/utility.h"
#include "spc/baseline.h"
#include "tests/ctl/ctl_fixture.h"
#include "tests/support/test_env.h"

using namespace testenv::ctl;

namespace {

// The readings are simple enough for the limits to be worked out by hand. Monitored writes the
// recording and its companion files into the test's directory and returns the recording's path;
// Baseline runs the program over the hour from 06:00 and names line1.baseline there as output,
// which the tests then read back or find absent.
class BaselineTest : public CtlTest {
  protected:
    // Two hours of a reading a second of sensor line1 from 06:00, X
    // wobbling by 2 around 1000, with the monitor's event log and the set it
    // read (every word 9) beside them.
    std::string Monitored() {
        std::string rows = link::MeasurementHeader;
        using namespace std::chrono;
        const link::LocalTime six = local_days{year{2024} / 3 / 5} + hours{6};
        // The rows run from 06:00:00 to 07:59:59, twice the span Baseline asks for, so a run that
        // ignored --to would count 7,200 readings instead of 3,600.
        for (int i = 0; i < 7200; ++i)
            link::AppendMeasurementRow(&rows, {1, 1, 1, uint16_t(i % 2 ? 1002 : 998), 1000, 800, 3},
                                       six + seconds{i});
        testenv::WriteFile(Path("line1-2024-03-05.csv"), rows);
        // The detail is quoted because it holds a comma. Its second part, SENSOR A, is the name
        // the baseline has to carry.
        testenv::WriteFile(Path("line1-events.csv"),
                           "time,event,detail\n"
                           "2024-03-05T05:59:00.000,started,\"/dev/ttyUSB0, SENSOR A\"\n");
        // The initialiser sets words 0 to 3 to 9 and leaves the others 0, so words[3] is the last
        // one a test can expect to be 9.
        testenv::WriteFile(Path("line1-parameters.dat"), FileText(sim::Image{9, 9, 9, 9}));
        return Path("line1-2024-03-05.csv");
    }
    Outcome Baseline(const std::string &file, QStringList more = {}) {
        // The two times differ in form on purpose of coverage: a T without seconds, and a space
        // with them. The end belongs to the span, so 06:59:59 closes a full hour.
        return Ctl(QStringList{"baseline", QString::fromStdString(file), "--from",
                               "2024-03-05T06:00", "--to", "2024-03-05 06:59:59", "-o",
                               QString::fromStdString(Path("line1.baseline"))} +
                   more);
    }
};

TEST_F(BaselineTest, WritesTheBaselineOfTheSpanAndPrintsItsLimits) {
    const Outcome r = Baseline(Monitored());
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> lines = testenv::Lines(r.out);
    ASSERT_EQ(lines.size(), 9u) << r.out;
    EXPECT_EQ(lines[0], Path("line1.baseline") + ": SENSOR A");
    EXPECT_EQ(lines[1].rfind("2024-03-05 06:00:00 to 2024-03-05 06:59:59, 3,600 readings, 60 "
                             "subgroups of 1 min, limits for n = 60; parameter set ",
                             0),
              0u)
        << lines[1];
    EXPECT_EQ(lines[2], "          centre    sigma  mean low mean high    s low    s mid   s high"
                        "  EWMA low EWMA high");
    // Each minute holds 30 readings at 998 and 30 at 1002, a sample deviation of sqrt(240 / 59) =
    // 2.017; divided by the bias correction for n = 60, 0.9958, that is 2.025. The comparison
    // stops after the mean's lower limit.
    EXPECT_EQ(lines[3].substr(0, 35), "X        1000.00    2.025    999.00");
    spc::Baseline b;
    std::string why;
    ASSERT_TRUE(spc::ReadBaseline(Path("line1.baseline"), &b, &why)) << why;
    EXPECT_EQ(b.ident, "SENSOR A");
    EXPECT_EQ(b.parameters.words[3], 9);
    EXPECT_EQ(b.rules, spc::DefaultRules);

    // This run writes over the baseline of the first one, so the file has to be read back before
    // it.
    const Outcome raw = Baseline(Monitored(), {"--subgroup", "raw"});
    ASSERT_EQ(raw.code, 0) << raw.err;
    EXPECT_NE(raw.out.find(", limits of single readings;"), std::string::npos) << raw.out;
    EXPECT_NE(raw.out.find("   MR low"), std::string::npos);
}

TEST_F(BaselineTest, AParameterSetNotKnownOrASpanTooShortIsRefused) {
    const std::string window = Path("varnik-2024-03-05-060000.csv");
    // The copy holds the same rows, and line1's event log and parameter file still lie in the same
    // directory. They must not be used for it, since its name does not tie it to them.
    std::filesystem::copy_file(Monitored(), window);
    const Outcome unknown = Baseline(window);
    EXPECT_EQ(unknown.code, 4);
    EXPECT_EQ(unknown.err, "varnik-ctl: the parameter set of the readings is not known: the "
                           "recording is none of varnik-monitor's daily files, which tell the "
                           "parameter set.\nGive the parameter file the sensor measured them "
                           "with: --parameters FILE (varnik-ctl get writes one)\n");
    EXPECT_FALSE(std::filesystem::exists(Path("line1.baseline")));
    testenv::WriteFile(Path("set.dat"), FileText(Numbered(1)));
    const Outcome given =
        Baseline(window, {"--parameters", QString::fromStdString(Path("set.dat"))});
    ASSERT_EQ(given.code, 0) << given.err;
    EXPECT_NE(given.out.find(": sensor not known\n"), std::string::npos) << given.out;

    // 31 readings fall into one subgroup of a minute, and two are needed. No parameter file is
    // given here either, so the message also shows that the span is judged before the parameter
    // set.
    const Outcome tooShort =
        Ctl({"baseline", QString::fromStdString(window), "--from", "2024-03-05T06:00", "--to",
             "2024-03-05T06:00:30", "-o", QString::fromStdString(Path("short.baseline"))});
    EXPECT_EQ(tooShort.code, 4);
    EXPECT_EQ(tooShort.err,
              "varnik-ctl: no baseline from 2024-03-05 06:00:00 to 2024-03-05 "
              "06:00:30: it needs at least 2 subgroups of 2 or more readings there\n");
    // A parameter file stands where the recording belongs. It is refused as such although x, which
    // the test never writes, is given as the parameter file.
    const Outcome notRec = Baseline(Path("set.dat"), {"--parameters", "x"});
    EXPECT_EQ(notRec.code, 4);
    EXPECT_NE(notRec.err.find("is not a REC file"), std::string::npos) << notRec.err;
}

// The recordings named here are not written by the test: 64 instead of 4 shows that the command
// line is judged before a file is opened.
TEST_F(BaselineTest, CommandLinesOutsideTheUsageEndWith64) {
    const QStringList cases[] = {
        {"baseline", "a.csv", "--from", "2024-03-05T06:00", "--to", "2024-03-05T07:00"},
        {"baseline", "a.csv", "--to", "2024-03-05T07:00", "-o", "b.baseline"},
        {"baseline", "--from", "2024-03-05T06:00", "--to", "2024-03-05T07:00", "-o", "b"},
        {"--port", "1", "baseline", "a.csv", "--from", "2024-03-05T06:00", "--to",
         "2024-03-05T07:00", "-o", "b"},
        {"baseline", "a.csv", "--from", "six", "--to", "2024-03-05T07:00", "-o", "b"},
        {"baseline", "a.csv", "--from", "2024-03-05T08:00", "--to", "2024-03-05T07:00", "-o", "b"},
        {"baseline", "a.csv", "--from", "2024-03-05T06:00", "--to", "2024-03-05T07:00",
         "--subgroup", "1 week", "-o", "b"},
        {"get", "--from", "2024-03-05T06:00"},
    };
    for (const QStringList &args : cases) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const Outcome r = Ctl(args);
        EXPECT_EQ(r.code, 64) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

} // namespace

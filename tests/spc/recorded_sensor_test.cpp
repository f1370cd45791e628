// The sensor and parameter set of a span of the monitor's daily files, from
// the event log and the set the monitor kept beside them.
#include "spc/recorded_sensor.h"
#include "spc/trend_set.h"
#include "tests/support/test_env.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace varnik;
using namespace varnik::spc;

namespace {

// 2024-03-05 at hh:mm.
int64_t At(int hours, int minutes) {
    using namespace std::chrono;
    // Taken as local time, like the times in the event log, which carry no zone.
    return ChartTime(local_days{year{2024} / 3 / 5} + hours * 1h + minutes * 1min);
}

// SetUp writes no event log, so each test calls Events before it asks for a sensor.
class RecordedSensorTest : public ::testing::Test {
  protected:
    // The monitor's files of sensor line1: a daily file, its events and the
    // set read last, in which row 2 CTO (word 27) is 180.
    void SetUp() override {
        // The name ties the files together: the events and the set beside it begin with the same
        // "line1". A header without rows is enough, as the span is passed in by the test.
        day = Path("line1-2024-03-05.csv");
        testenv::WriteFile(day, "time,R,G,B,X,Y,INT,CNo\n");
        std::string words;
        // Every other word holds its own index, so a word left alone is easy to tell: word 26
        // reads 26.
        for (int word = 0; word < link::ImageWords; ++word)
            words += std::to_string(word == 27 ? 180 : word) + "\n";
        testenv::WriteFile(Path("line1-parameters.dat"), words);
    }
    std::string Path(const char *name) const { return dir.filePath(name).toStdString(); }
    void Events(const std::string &records) {
        testenv::WriteFile(Path("line1-events.csv"), "time,event,detail\n" + records);
    }
    QTemporaryDir dir;
    std::string day;
};

TEST_F(RecordedSensorTest, TheSetOfTheSpanIsTheLastReadWithTheLaterChangesUndone) {
    Events("2024-03-05T06:00:00.000,started,\"/dev/ttyUSB0, SENSOR A\"\n"
           "2024-03-05T06:00:01.000,parameters,first read\n"
           "2024-03-05T09:00:00.000,ident-changed,SENSOR A \u2192 SENSOR B\n"
           "2024-03-05T12:00:00.000,parameters,\"2 words changed: 4 hold: 0 \u2192 5; "
           "27 row 2 CTO: 150 \u2192 180\"\n");
    // The saved set has 180 in word 27. The change at noon lies after this span, so it is taken
    // back to 150; the identification is likewise the one before 09:00.
    const RecordedSensor morning = RecordedSensorOf({day}, At(7, 0), At(8, 0));
    EXPECT_EQ(morning.ident, "SENSOR A");
    ASSERT_TRUE(morning.parameters) << morning.why;
    EXPECT_EQ(morning.parameters->words[27], 150) << "the change at noon undone";
    EXPECT_EQ(morning.parameters->words[26], 26);

    const RecordedSensor afternoon = RecordedSensorOf({day}, At(13, 0), At(14, 0));
    EXPECT_EQ(afternoon.ident, "SENSOR B");
    ASSERT_TRUE(afternoon.parameters);
    EXPECT_EQ(afternoon.parameters->words[27], 180);

    const RecordedSensor across = RecordedSensorOf({day}, At(11, 0), At(13, 0));
    EXPECT_FALSE(across.parameters);
    // Only word 27 is named: hold changed in the same event, but it is not part of the
    // fingerprint.
    EXPECT_EQ(across.why, "the parameter set changed within the span, at 2024-03-05 12:00:00 "
                          "(27 row 2 CTO: 150 \u2192 180): take a span before or after it");
}

TEST_F(RecordedSensorTest, NoParameterSetWhereTheFilesDoNotTellIt) {
    // The detail after the port is a failure here, not an identification, so ident must stay
    // empty.
    Events("2024-03-05T06:00:00.000,started,\"/dev/ttyUSB0, no sensor answers: no byte\"\n"
           "2024-03-05T10:00:00.000,parameters,first read\n");
    // The first read comes two hours after the span ends, and nothing earlier tells which set was
    // in force.
    const RecordedSensor before = RecordedSensorOf({day}, At(7, 0), At(8, 0));
    EXPECT_EQ(before.ident, "");
    EXPECT_FALSE(before.parameters);
    EXPECT_EQ(before.why,
              "the monitor knows the parameter set only from 2024-03-05 10:00:00, after the span");

    const std::string window = Path("varnik-2024-03-05-070000.csv");
    testenv::WriteFile(window, "time,R,G,B,X,Y,INT,CNo\n");
    EXPECT_EQ(RecordedSensorOf({window}, At(7, 0), At(8, 0)).why,
              "the recording is none of varnik-monitor's daily files, which tell the parameter "
              "set");
    // This span lies after the first read and holds no change, so the missing file is the only
    // reason left.
    std::filesystem::remove(Path("line1-parameters.dat"));
    EXPECT_TRUE(RecordedSensorOf({day}, At(11, 0), At(12, 0))
                    .why.starts_with("line1-parameters.dat beside the recording: "));
}

} // namespace

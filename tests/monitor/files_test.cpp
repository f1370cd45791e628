// What the monitor writes for a sensor: daily REC files that are only ever
// appended to, whole rows only, the old ones removed, a full disk ridden
// out; and the event log as its reader reads it.
#include "link/event_log_reader.h"
#include "link/rec_reader.h"
#include "monitor/daily_rec.h"
#include "monitor/event_log.h"
#include "tests/support/test_env.h"

#include <QTemporaryDir>
#include <ctime>
#include <filesystem>
#include <gtest/gtest.h>

using namespace varnik;
using namespace varnik::monitor;
using namespace std::chrono;

namespace {

// Wall-clock times by their local date and time, as the rows show them.
WallTime At(int y, unsigned m, unsigned d, int h, int min, double s) {
    std::tm local{};
    local.tm_year = y - 1900;
    local.tm_mon = static_cast<int>(m) - 1;
    local.tm_mday = static_cast<int>(d);
    local.tm_hour = h;
    local.tm_min = min;
    local.tm_isdst = -1;
    return system_clock::from_time_t(std::mktime(&local)) +
           duration_cast<system_clock::duration>(duration<double>(s));
}

// The days are local ones, in a zone whose date is not UTC's in the evening:
// a file named or a day turned by the UTC date shows.
class DailyFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        ::tzset();
        // As the watch does, an event raised goes to every sink, this one too.
        sink =
            MakeDailyRecSink(Dir(), "line1", 3, [this](const std::string &e, const std::string &d) {
                told.push_back(e + ": " + d);
                sink->Event(now, e, d);
            });
    }
    static void TearDownTestSuite() { ::tzset(); }
    std::string Dir() const { return dir.path().toStdString(); }
    std::string File(const char *name) const { return Dir() + "/" + name; }
    // The rows of a daily file as the reader reads them; every line a row.
    std::vector<link::RecRow> Rows(const char *name) const {
        std::vector<link::RecRow> rows;
        const link::RecReport report =
            link::ReadRecFile(File(name), [&](const link::RecRow &r) { rows.push_back(r); });
        EXPECT_EQ(report.refused, "") << name;
        EXPECT_EQ(report.skipped, 0) << name;
        EXPECT_FALSE(report.cutLast) << name;
        return rows;
    }
    void Read(WallTime when, uint16_t red = 1200) {
        now = when;
        sink->Reading({red, 2100, 600, 1327, 2322, 1300, 3}, when);
    }

    testenv::ScopedEnv zone{"TZ", "America/New_York"};
    QTemporaryDir dir;
    std::unique_ptr<Sink> sink;
    std::vector<std::string> told;
    WallTime now{}; // of the last reading
};

TEST_F(DailyFiles, RowsGoIntoTheFileOfTheirDayAtLeastOnceASecond) {
    // A file of the day before this run, ended by a power cut inside a row.
    testenv::WriteFile(
        File("line1-2024-03-05.csv"),
        "time,R,G,B,X,Y,INT,CNo\n2024-03-05T23:58:00.000,1,2,3,4,5,6,7\n2024-03-05T23:5");
    const WallTime t = At(2024, 3, 5, 23, 59, 59.0);
    Read(t); // the first row is written at once
    Read(t + milliseconds(400));
    Read(t + milliseconds(900)); // held: less than a second since the last write
    EXPECT_EQ(Rows("line1-2024-03-05.csv").size(), 2u) << "the cut row is gone, one row added";
    Read(t + milliseconds(1300)); // the next day: the rows of the day before go first
    EXPECT_EQ(Rows("line1-2024-03-05.csv").size(), 4u);
    EXPECT_FALSE(std::filesystem::exists(File("line1-2024-03-06.csv")));
    sink->Event(t + milliseconds(1400), "lost", "no byte within 2.0 s"); // rows go before an event
    EXPECT_EQ(Rows("line1-2024-03-06.csv").size(), 1u);
    Read(t + milliseconds(1500));
    sink->Stopped();
    EXPECT_EQ(Rows("line1-2024-03-06.csv").size(), 2u);

    // Started again on the same day: appended to, no second header.
    SetUp();
    Read(t + seconds(60));
    sink->Stopped();
    EXPECT_EQ(Rows("line1-2024-03-06.csv").size(), 3u);
    EXPECT_EQ(testenv::ReadFile(File("line1-2024-03-06.csv")).find("time,R", 1), std::string::npos);
}

TEST_F(DailyFiles, FilesOlderThanTheKeptDaysAreRemovedAtStartAndEachNewDay) {
    for (const char *name : {"line1-2024-03-01.csv", "line1-2024-03-02.csv", "line1-2024-03-03.csv",
                             "line1-events.csv", "line10-2024-03-01.csv", "line1-2024-02-30.csv"})
        testenv::WriteFile(File(name), "time,R,G,B,X,Y,INT,CNo\n");
    now = At(2024, 3, 5, 8, 0, 0);
    sink->Event(now, "started", "");
    EXPECT_EQ(told, std::vector<std::string>{"removed: line1-2024-03-01.csv"})
        << "kept: the 3 days before the 5th, another sensor's, the event log, no real date";
    Read(At(2024, 3, 6, 0, 0, 1));
    EXPECT_EQ(told.back(), "removed: line1-2024-03-02.csv");
    for (const char *kept : {"line1-2024-03-03.csv", "line1-events.csv", "line10-2024-03-01.csv",
                             "line1-2024-02-30.csv"})
        EXPECT_TRUE(std::filesystem::exists(File(kept))) << kept;
}

// The file of the day leads to /dev/full, which takes no byte: ENOSPC.
TEST_F(DailyFiles, AFullDiskDropsRowsCountsThemAndRecordingResumesByItself) {
    const std::string today = File("line1-2024-03-05.csv");
    std::filesystem::create_symlink("/dev/full", today);
    const WallTime t = At(2024, 3, 5, 12, 0, 0);
    for (int i = 0; i < 50; ++i) // 5 s at the line's rate
        Read(t + milliseconds(100 * i));
    EXPECT_TRUE(told.empty()) << "no event while the disk stays full";
    std::filesystem::remove(today);
    for (int i = 50; i < 120; ++i)
        Read(t + milliseconds(100 * i));
    // Tried again 10 s after the first failure: the rows of the second before
    // it are written, those before them were dropped.
    EXPECT_EQ(told, std::vector<std::string>{"disk-full: 91 rows dropped in 10.0 s from 12:00:00: "
                                             "No space left on device"});
    sink->Stopped();
    const std::vector<link::RecRow> rows = Rows("line1-2024-03-05.csv");
    ASSERT_EQ(rows.size(), 29u) << "each row kept is written once";
    EXPECT_EQ(rows[0].time, link::ToLocalTime(t + milliseconds(9100)));
    for (size_t i = 1; i < rows.size(); ++i)
        EXPECT_LT(rows[i - 1].time, rows[i].time) << i;
}

TEST(EventLog, RecordsAreReadBackAsWritten) {
    const std::vector<std::pair<std::string, std::string>> events = {
        {"started", "/dev/ttyUSB0, VIRTUAL RGB COLOUR SENSOR  SIM 1.0"},
        {"lost", "no byte within 2.0 s"},
        {"parameters", "27 row 2 CTO: 150 \u2192 180; a \"quoted\" word"},
        {"ident-changed", "line one\nline two"},
        {"stopped", ""},
    };
    const link::LocalTime time = link::ToLocalTime(At(2024, 3, 5, 14, 7, 9.125));
    std::string log = EventLogHeader;
    for (const auto &[event, detail] : events)
        log += EventRecord(time, event, detail);
    EXPECT_EQ(EventRecord(time, "lost", "no byte within 2.0 s"),
              "2024-03-05T14:07:09.125,lost,no byte within 2.0 s\n");
    std::vector<std::pair<std::string, std::string>> read;
    link::EventLogParser parser([&](const link::LoggedEvent &e) {
        EXPECT_EQ(e.time, time);
        read.emplace_back(e.event, e.detail);
    });
    parser.Feed(log);
    const link::EventLogReport report = parser.Finish();
    EXPECT_EQ(report.skipped, 0);
    EXPECT_EQ(read, events);
}

} // namespace

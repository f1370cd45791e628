// Several REC files of one sensor as one recording, a folder of them, the
// monitor's events as markers, and a second recording laid over the first.
#include "link/events.h"
#include "panel/connection.h"
#include "tests/trends/trends_fixture.h"
#include "trends/events.h"
#include "trends/trends_window.h"

#include <filesystem>

using namespace trendstest;
using namespace varnik;

namespace {

constexpr int64_t Day = 24 * 3600 * 1000;

class RecordingsTest : public TrendsTest {
  protected:
    // A monitor's daily file of line 1: `rows` rows a second apart from
    // 14:00 on day `day` of March 2024, X at `x`.
    std::string Daily(int day, int rows, uint16_t x = 1000, const char *sensor = "line1") {
        std::string text = link::MeasurementHeader;
        for (int i = 0; i < rows; ++i)
            link::AppendMeasurementRow(&text, {1, 1, 1, x, 1000, 800, 3},
                                       At(int64_t(day - 5) * Day + 1000LL * i));
        char name[64];
        std::snprintf(name, sizeof name, "%s-2024-03-%02d.csv", sensor, day);
        return Write(name, text);
    }
};

// Chosen in any order, the days read in the order of their times; the night
// between them stays a gap.
TEST_F(RecordingsTest, DailyFilesOpenAsOneRecordingInTheOrderOfTheirTimes) {
    const std::string day7 = Daily(7, 30), day5 = Daily(5, 20), day6 = Daily(6, 10);
    const std::string empty = Write("line1-2024-03-08.csv", "time,R,G,B,X,Y,INT,CNo\n");
    ASSERT_TRUE(trends::OpenRecordings({day7, empty, day5, day6}));
    const rte::TrendData &d = *Chart()->Data();
    ASSERT_EQ(d.Size(), 60);
    EXPECT_EQ(d.Time(0), spc::ChartTime(At(0)));
    EXPECT_EQ(d.Time(20), spc::ChartTime(At(Day)));
    EXPECT_EQ(d.Time(59), spc::ChartTime(At(2 * Day + 29000)));
    EXPECT_EQ(Text(tid::TrendsSource),
              "3 files, line1-2024-03-05.csv to line1-2024-03-07.csv: 60 readings, "
              "line1-2024-03-08.csv: not read, holds no measurement row");
    Choose(tid::TrendsSubgroup, 0);
    EXPECT_EQ(Chart()->Lanes()[0].values.gap, rte::TrendChart::GapSpan) << "the nights are gaps";

    // A folder stands for its REC files; the event log is none of them.
    Write("line1-events.csv", "time,event,detail\n");
    ASSERT_TRUE(trends::OpenRecordings({dir.path().toStdString()}));
    EXPECT_EQ(Chart()->Data()->Size(), 60);
}

TEST_F(RecordingsTest, FilesThatOverlapOrAFolderOfSeveralSensorsAreRefused) {
    const std::string a = Daily(5, 20), b = Daily(5, 20, 1000, "line2");
    EXPECT_FALSE(trends::OpenRecordings({a, b}));
    ASSERT_EQ(popups.messages.size(), 1u);
    EXPECT_EQ(popups.messages[0].text,
              " ATTENTION! \n \n RECORDING NOT OPENED \n " + a +
                  " ... \n line2-2024-03-05.csv begins before the file before it ends: choose "
                  "the files of one sensor");
    EXPECT_FALSE(trends::OpenRecordings({dir.path().toStdString()}));
    EXPECT_EQ(popups.messages[1].text, " ATTENTION! \n \n RECORDING NOT OPENED \n " +
                                           dir.path().toStdString() +
                                           " \n holds the recordings of 2 sensors: choose the "
                                           "files of one");
    EXPECT_FALSE(trends::OpenRecordings({Write("notes.csv", "x\n")}));
    EXPECT_EQ(popups.messages.size(), 3u);
}

// The monitor's log beside the daily files: its events in their span become
// markers, named when the pointer rests on them.
TEST_F(RecordingsTest, TheMonitorsEventsBecomeMarkers) {
    const std::string day = Daily(5, 600);
    Write("line1-events.csv", "time,event,detail\n"
                              "2024-03-05T13:00:00.000,started,before the recording\n"
                              "2024-03-05T14:02:00.000,lost,\"port gone, retrying\"\n"
                              "2024-03-05T14:03:00.000,reconnected,\n");
    ASSERT_TRUE(trends::OpenRecordings({day}));
    testenv::Settle();
    const auto &events = trends::TheWindow().Recording().events;
    ASSERT_EQ(events.size(), 2u) << "only those in the recording's span";
    EXPECT_EQ(events[0].kind, trends::EventKind::Trouble);
    EXPECT_EQ(events[1].kind, trends::EventKind::Reconnect);
    const QRect area = Chart()->PlotArea();
    const double x = area.left() + area.width() * 120000.0 / 599000.0;
    EXPECT_EQ(Chart()->MarkerAt(x).toStdString(), "2024-03-05 14:02:00  lost: port gone, retrying");
    EXPECT_EQ(Chart()->MarkerAt(x + 30).toStdString(), "");
}

// Live: GO, STOP and a teach-in mark the time axis.
TEST_F(RecordingsTest, LiveEventsAreMarked) {
    trends::KeepLiveEvents();
    panel::conn.Notify(link::LinkEvent::PollingStarted);
    trends::MarkTeachIn(3);
    panel::conn.Notify(link::LinkEvent::PollingEnded);
    const auto &events = trends::LiveEvents();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].text, "GO");
    EXPECT_EQ(events[1].text, "TEACH row 3");
    EXPECT_EQ(events[2].kind, trends::EventKind::Stop);
    trends::OpenTrends();
    EXPECT_EQ(trends::TheWindow().ChartMarkers().size(), 3u);
}

// The approved run of last month over today's: at their starts or by the
// time of day, lighter, with its own statistics.
TEST_F(RecordingsTest, AnOverlayLiesOverTheRecordingWithItsOwnStatistics) {
    const std::string today = Daily(5, 600);
    std::string approved = link::MeasurementHeader;
    for (int i = 0; i < 600; ++i) // a month earlier, an hour later in the day
        link::AppendMeasurementRow(&approved, {1, 1, 1, 1010, 1000, 800, 3},
                                   At(-29 * Day + 3600000 + 1000LL * i));
    const std::string before = Write("approved.csv", approved);
    ASSERT_TRUE(trends::OpenRecordings({today}));
    Choose(tid::TrendsSubgroup, 0);
    popups.fileAnswers.push_back(before);
    Click(tid::TrendsOverlay);
    EXPECT_EQ(popups.fileRequests.back().buttonLabel, rte::FileButtonOpenMany);
    const rte::TrendLane &x = Chart()->Lanes()[0];
    ASSERT_TRUE(x.companion.data);
    EXPECT_EQ(x.companion.shift, 29 * Day - 3600000) << "aligned at the starts";
    EXPECT_NE(
        Text(tid::TrendsStats)
            .find("\nOverlay: " + before + "\n  aligned at the starts, 600 readings in view\n"),
        std::string::npos)
        << Text(tid::TrendsStats);
    EXPECT_NE(Text(tid::TrendsStats).find("X         1010.0      0.00\n"), std::string::npos);

    Choose(tid::TrendsSubgroup, 60000);
    EXPECT_EQ(Chart()->Lanes()[0].companion.lane, spc::MeanLane(spc::LaneX));
    Chart()->grab(); // both series drawn

    Choose(tid::TrendsAlign, 1);
    EXPECT_EQ(Chart()->Lanes()[0].companion.shift, 29 * Day) << "by the time of day";
    EXPECT_NE(Text(tid::TrendsStats).find("by time of day, 0 readings in view"), std::string::npos);
    Click(tid::TrendsOverlay);
    EXPECT_FALSE(Chart()->Lanes()[0].companion.data);
}

} // namespace

// The monitor's event logs: records as RFC 4180 quotes them, in any pieces,
// and the log beside a daily recording.
#include "link/event_log_reader.h"
#include "tests/support/test_env.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace varnik::link;
using namespace std::chrono;

namespace {

// Checks the parser of event logs and the rule that finds a log from a recording's file name.
// Parse feeds a text to the parser piece by piece, gathers the events handed to its callback, and
// takes the report from Finish once the last piece is in. The tests then compare both halves,
// since a record left out shows only in the report. The last test reads a log from disk through
// ReadEventLog.
struct Parsed {
    std::vector<LoggedEvent> events;
    EventLogReport report;
};

// The text fed in pieces of `piece` bytes.
Parsed Parse(const std::string &text, size_t piece = 1 << 20) {
    Parsed p;
    EventLogParser parser([&](const LoggedEvent &e) { p.events.push_back(e); });
    // The last piece may be shorter, as substr stops at the end. An empty text makes no Feed call,
    // so Finish alone must report it.
    for (size_t at = 0; at < text.size(); at += piece)
        parser.Feed(std::string_view(text).substr(at, piece));
    p.report = parser.Finish();
    return p;
}

// The second event's detail holds a comma, doubled quotes and a bare newline, so neither commas
// nor line ends can be split on without tracking quotes. Records end in CRLF or in LF alone.
const std::string Log =
    "time,event,detail\r\n"
    "2024-03-05T14:07:09.125,started,/dev/ttyUSB0\r\n"
    "2024-03-05T14:08:00.000,lost,\"port gone, \"\"USB\"\" unplugged\nat the hub\"\r\n"
    "2024-03-05T14:08:30.500,reconnected,\n";

TEST(EventLog, ReadsQuotedFieldsWhicheverPiecesTheBytesComeIn) {
    // Pieces of one byte part each CR from its LF and each doubled quote in two, so the parser
    // must keep its state between calls.
    for (size_t piece : {size_t(1), size_t(7), Log.size()}) {
        SCOPED_TRACE(piece);
        const Parsed p = Parse(Log, piece);
        EXPECT_EQ(p.report.refused, "");
        EXPECT_EQ(p.report.events, 3);
        ASSERT_EQ(p.events.size(), 3u);
        EXPECT_EQ(p.events[0].time, local_days{year{2024} / 3 / 5} + hours{14} + minutes{7} +
                                        seconds{9} + milliseconds{125});
        EXPECT_EQ(p.events[0].event, "started");
        EXPECT_EQ(p.events[0].detail, "/dev/ttyUSB0");
        EXPECT_EQ(p.events[1].detail, "port gone, \"USB\" unplugged\nat the hub");
        EXPECT_EQ(p.events[2].event, "reconnected");
        EXPECT_EQ(p.events[2].detail, "");
    }
}

TEST(EventLog, SkipsWhatIsNoEventAndRefusesWhatIsNoLog) {
    const Parsed p = Parse("time,event,detail\n"
                           "2024-03-05T14:07:09.125,started,a\n"
                           "2024-03-05 14:07:09.125,started,a\n" // another time format
                           "2024-03-05T14:07:09.125,,a\n"        // no event
                           "2024-03-05T14:07:09.125,lost\n"      // a field short
                           "2024-03-05T14:07:09.125,lost,\"" +
                           std::string(EventLogParser::MaxField + 1, 'x') +
                           "\"\n"
                           "2024-03-05T14:09:00.000,stopped,\"cut");
    EXPECT_EQ(p.events.size(), 1u);
    EXPECT_EQ(p.report.skipped, 4);
    // Records count from 1 with the header, so the first bad one is the third. The unclosed last
    // record sets cutLast and is not among the four skipped.
    EXPECT_EQ(p.report.firstSkipped, 3);
    EXPECT_TRUE(p.report.cutLast);

    EXPECT_EQ(Parse("").report.refused, "is empty");
    EXPECT_EQ(Parse("time,R,G,B,X,Y,INT,CNo\n").report.refused,
              "is not an event log: its first line is not time,event,detail");
    EXPECT_EQ(Parse("time,event,detail").report.refused, "") << "a header alone";
}

TEST(EventLog, TheLogBesideADailyRecording) {
    EXPECT_EQ(EventLogBeside("/data/line 2-2024-03-05.csv"), "/data/line 2-events.csv");
    EXPECT_EQ(EventLogBeside("line-2024-03-05.csv"), "line-events.csv");
    // In turn: a time after the date, no name before it, a one-digit month, another extension.
    for (const char *other : {"/data/varnik-2024-03-05-070000.csv", "/data/2024-03-05.csv",
                              "/data/line-2024-3-05.csv", "/data/line-2024-03-05.txt"})
        EXPECT_EQ(EventLogBeside(other), "") << other;

    QTemporaryDir dir;
    const std::string path = dir.filePath("line-events.csv").toStdString();
    testenv::WriteFile(path, Log);
    std::vector<LoggedEvent> events;
    EXPECT_EQ(ReadEventLog(path, [&](const LoggedEvent &e) { events.push_back(e); }).events, 3);
    EXPECT_EQ(ReadEventLog(dir.filePath("none.csv").toStdString(), {}).refused,
              "cannot be read: No such file or directory");
}

} // namespace

// Reading REC recordings: rows, skipped lines, cut and refused files.
#include "link/measurement_row.h"
#include "link/rec_reader.h"
#include "tests/support/test_env.h"

#include <QTemporaryDir>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>

using namespace varnik::link;
using namespace std::chrono;

namespace {

// Ends in a line feed, while Row1 and Row2 do not. Each test picks the line ending itself, and
// leaves it off to make a cut last line.
const std::string Header = "time,R,G,B,X,Y,INT,CNo\n";
const std::string Row1 = "2024-03-05T14:07:09.125,1200,2100,600,1327,2322,1300,3";
// Lies 102 ms after Row1 and ends in 255 instead of 3, so a test can tell from either field which
// of the two rows it was handed.
const std::string Row2 = "2024-03-05T14:07:09.227,1201,2101,601,1327,2321,1301,255";

// Builds the expected time from plain calendar numbers, so the parser is checked against something
// other than its own reading of text. No time zone takes part.
LocalTime At(int y, unsigned mo, unsigned d, int h, int mi, int s, int ms) {
    return local_days{year{y} / mo / d} + hours{h} + minutes{mi} + seconds{s} + milliseconds{ms};
}

TEST(RecRow, ParsesTheRowFormatAndNothingElse) {
    RecRow row;
    ASSERT_TRUE(ParseRecRow(Row1, &row));
    EXPECT_EQ(row.time, At(2024, 3, 5, 14, 7, 9, 125));
    EXPECT_EQ(row.values, (RowValues{1200, 2100, 600, 1327, 2322, 1300, 3}));
    EXPECT_TRUE(ParseRecRow(Row1 + "\r", &row)) << "a line of a file saved with CR LF";
    // The upper edges that must still pass: a leap day, the last millisecond of a day and the
    // largest 16-bit value. The refused lines below hold their neighbours, 2023-02-29, 24:00 and
    // 65536.
    EXPECT_TRUE(ParseRecRow("2024-02-29T23:59:59.999,0,0,0,0,0,0,65535", &row));
    EXPECT_EQ(row.values[6], 65535);

    // Apart from the empty line and the header, each string is Row1 with a single change, so a
    // failure points at the one rule that was lost. The header has to fail as a row too, or it
    // could pass for data.
    for (const char *bad : {
             "",
             "2024-03-05T14:07:09.125,1200,2100,600,1327,2322,1300",     // a value short
             "2024-03-05T14:07:09.125,1200,2100,600,1327,2322,1300,3,4", // one too many
             "2024-03-05T14:07:09.125,1200,2100,600,1327,2322,1300,3,",  // empty last field
             "2024-03-05T14:07:09.125,1200,2100,600,1327,2322,,3",       // empty field
             "2024-03-05T14:07:09.125,1200,2100,600,1327,2322,65536,3",  // beyond 16 bits
             "2024-03-05T14:07:09.125,-1,2100,600,1327,2322,1300,3",     // negative
             "2024-03-05T14:07:09.125,+1,2100,600,1327,2322,1300,3",     // a sign
             "2024-03-05T14:07:09.125,1.5,2100,600,1327,2322,1300,3",    // a fraction
             "2024-03-05T14:07:09.125, 12,2100,600,1327,2322,1300,3",    // a blank
             "2024-03-05 14:07:09.125,1200,2100,600,1327,2322,1300,3",   // another time format
             "2024-03-05T14:07:09,1200,2100,600,1327,2322,1300,3",       // no milliseconds
             "2023-02-29T14:07:09.125,1200,2100,600,1327,2322,1300,3",   // no such day
             "2024-13-05T14:07:09.125,1200,2100,600,1327,2322,1300,3",   // no such month
             "2024-03-05T24:00:00.000,1200,2100,600,1327,2322,1300,3",   // no such hour
             "2024-03-05T14:60:09.125,1200,2100,600,1327,2322,1300,3",   // no such minute
             "2024-03-05T14:07:09.12x,1200,2100,600,1327,2322,1300,3",   // not a digit
             "time,R,G,B,X,Y,INT,CNo",
         }) {
        EXPECT_FALSE(ParseRecRow(bad, &row)) << bad;
    }
}

TEST(RecRow, WrittenRowsReadBackExactly) {
    // All seven values differ, so two swapped columns would show. They range from one digit to
    // five and include both ends of the 16-bit range.
    const RowValues values{0, 4095, 65535, 1, 22, 333, 255};
    // Midnight, the last millisecond of a year and a time full of small parts: 12:05:07 and 40 ms
    // must be written as 12:05:07.040, since a row with fewer than three digits of milliseconds
    // does not read back.
    for (LocalTime t : {At(2024, 3, 5, 0, 0, 0, 0), At(1999, 12, 31, 23, 59, 59, 999),
                        At(2024, 2, 29, 12, 5, 7, 40)}) {
        std::string csv;
        AppendMeasurementRow(&csv, values, t);
        ASSERT_EQ(csv.back(), '\n');
        RecRow row;
        // ParseRecRow takes one line without its line feed, so the last character, just checked to
        // be one, is cut off here.
        ASSERT_TRUE(ParseRecRow(std::string_view(csv).substr(0, csv.size() - 1), &row)) << csv;
        EXPECT_EQ(row.time, t);
        EXPECT_EQ(row.values, values);
    }
}

// What a spreadsheet in many European locales writes after opening and
// saving a REC file: `;` between the fields, a decimal comma, maybe a blank
// for the T and quotes.
TEST(RecRow, TheSemicolonFormOfASpreadsheet) {
    const RecRow expected{At(2024, 3, 5, 14, 7, 9, 125), {1200, 2100, 600, 1327, 2322, 1300, 3}};
    for (const char *line : {
             "2024-03-05T14:07:09,125;1200;2100;600;1327;2322;1300;3",
             "2024-03-05 14:07:09,125;1200;2100;600;1327;2322;1300;3",
             "2024-03-05T14:07:09.125;1200;2100;600;1327;2322;1300;3\r",
             "\"2024-03-05 14:07:09,125\";1200;2100;600;1327;2322;1300;\"3\"",
         }) {
        // A new row for each line, so values left from the line before cannot hide a field that
        // was not filled.
        RecRow row;
        ASSERT_TRUE(ParseRecRow(line, &row, RecForm::Semicolon)) << line;
        EXPECT_EQ(row.time, expected.time);
        EXPECT_EQ(row.values, expected.values);
    }
    // The form loosens the separators, the T and the quotes, and nothing else: milliseconds keep
    // three digits, values stay whole numbers, and a comma is taken only inside the time.
    for (const char *bad : {
             "2024-03-05T14:07:09,125;1200;2100;600;1327;2322;1300",     // a value short
             "2024-03-05T14:07:09,125;1200;2100;600;1327;2322;1300;3;",  // one too many
             "2024-03-05T14:07:09,125;1200,5;2100;600;1327;2322;1300;3", // a fraction
             "2024-03-05T14:07:09,12;1200;2100;600;1327;2322;1300;3",    // two digits
             "05.03.2024 14:07:09,125;1200;2100;600;1327;2322;1300;3",   // another date
             "2024-03-05T14:07:09,125,1200,2100,600,1327,2322,1300,3",   // commas
         }) {
        RecRow row;
        EXPECT_FALSE(ParseRecRow(bad, &row, RecForm::Semicolon)) << bad;
    }
    RecRow row;
    // Without a third argument the comma form applies. There the decimal comma splits the time,
    // which makes nine fields out of eight and leaves a time without milliseconds.
    EXPECT_FALSE(ParseRecRow("2024-03-05T14:07:09,125,1200,2100,600,1327,2322,1300,3", &row))
        << "REC's own form keeps its point";
}

// The live row's time is the wall clock's, as REC has always written it.
TEST(RecRow, LocalTimeIsTheWallClock) {
    // The clock is read once and both conversions start from it. Two readings could fall on either
    // side of a full second and differ for no fault of the code.
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    // Taking off the start of the day leaves the time since midnight, which hh_mm_ss splits up:
    // 14:07:09.125 gives 14, 7 and 9, with the 125 ms kept apart from the seconds.
    const hh_mm_ss time{ToLocalTime(now) - floor<days>(ToLocalTime(now))};
    EXPECT_EQ(time.hours().count(), local.tm_hour);
    EXPECT_EQ(time.minutes().count(), local.tm_min);
    EXPECT_EQ(time.seconds().count(), local.tm_sec);
}

class RecFileTest : public ::testing::Test {
  protected:
    // Reads text as a file; the rows read go to rows.
    RecReport Read(const std::string &text) {
        const std::string path = dir.filePath("rec.csv").toStdString();
        testenv::WriteFile(path, text);
        // A test may call Read several times. Without this, rows of the earlier file would be
        // counted with the new ones.
        rows.clear();
        return ReadRecFile(path, [&](const RecRow &row) { rows.push_back(row); });
    }
    QTemporaryDir dir;
    std::vector<RecRow> rows;
};

TEST_F(RecFileTest, ReadsEveryRowInOrder) {
    const RecReport report = Read(Header + Row1 + "\n" + Row2 + "\n");
    EXPECT_EQ(report.refused, "");
    EXPECT_EQ(report.rows, 2);
    EXPECT_EQ(report.skipped, 0);
    EXPECT_FALSE(report.cutLast);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].time, At(2024, 3, 5, 14, 7, 9, 227));
    EXPECT_EQ(rows[1].values[6], 255);
    EXPECT_EQ(SkippedText(report), "");

    // The same saved with CR LF and a byte order mark, as some editors do.
    std::string crlf = "\xEF\xBB\xBFtime,R,G,B,X,Y,INT,CNo\r\n" + Row1 + "\r\n" + Row2 + "\r\n";
    // The three bytes of the mark stand right before `time`, so the header is recognised only if
    // they are passed over, and the CR at its end as well.
    EXPECT_EQ(Read(crlf).rows, 2);
}

TEST_F(RecFileTest, TheHeaderTellsTheForm) {
    const RecReport report = Read("\"time\";\"R\";\"G\";\"B\";\"X\";\"Y\";\"INT\";\"CNo\"\r\n"
                                  "2024-03-05 14:07:09,125;1200;2100;600;1327;2322;1300;3\r\n" +
                                  Row1 + "\r\n");
    EXPECT_EQ(report.refused, "");
    EXPECT_EQ(report.form, RecForm::Semicolon);
    EXPECT_EQ(report.rows, 1);
    EXPECT_EQ(SkippedText(report), "1 line skipped, at line 3") << "the forms do not mix";
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].values[3], 1327);
    EXPECT_EQ(Read(Header + Row1 + "\n").form, RecForm::Comma);
}

TEST_F(RecFileTest, TheFirstRowsTimeOrdersFiles) {
    const std::string path = dir.filePath("rec.csv").toStdString();
    // Row2 is the later of the two but stands first, so the answer is 09.227 and not 09.125: the
    // first row that can be read counts, not the earliest, and the garbage before it is passed
    // over.
    testenv::WriteFile(path, Header + "garbage\n" + Row2 + "\n" + Row1 + "\n");
    EXPECT_EQ(FirstRecTime(path), At(2024, 3, 5, 14, 7, 9, 227));
    // A good row does not help a file whose first line is not the header.
    testenv::WriteFile(path, "90\n" + Row1 + "\n");
    EXPECT_EQ(FirstRecTime(path), std::nullopt);
}

TEST_F(RecFileTest, ACutLastLineIsLeftOutAndBadLinesAreCounted) {
    // Thirty characters reach into the third field: the time takes 23, `,1201` brings it to 28,
    // and `,2` is the start of 2101. With no line feed after it, the piece is reported by cutLast
    // and not counted as skipped.
    const std::string cut = Row2.substr(0, 30);
    RecReport report = Read(Header + Row1 + "\n" + Row2 + "\n" + cut);
    EXPECT_EQ(report.rows, 2);
    EXPECT_TRUE(report.cutLast);
    EXPECT_EQ(report.skipped, 0);

    std::string text = Header;
    for (int i = 0; i < 1210; ++i)
        text += (i == 1202 || i == 1205 || i == 1209 ? "garbage" : Row1) + "\n";
    report = Read(text);
    EXPECT_EQ(report.refused, "");
    EXPECT_EQ(report.rows, 1207);
    EXPECT_EQ(SkippedText(report), "3 lines skipped, the first at line 1204");
    EXPECT_EQ(SkippedText(Read(Header + Row1 + "\n\n")), "1 line skipped, at line 3");
}

// A line longer than any row does not hold the whole file in memory.
TEST_F(RecFileTest, AnOverlongLineIsSkipped) {
    // 3 << 20 makes 3145728 digits in one line. It must count as a single skipped line, and
    // reading must find its end to pick up Row1 behind it.
    const RecReport report = Read(Header + std::string(3 << 20, '7') + "\n" + Row1 + "\n");
    EXPECT_EQ(report.rows, 1);
    EXPECT_EQ(SkippedText(report), "1 line skipped, at line 2");
}

TEST_F(RecFileTest, RefusesWhatIsNoRecordingAndSaysWhy) {
    // The text is a std::string because one case contains zero bytes. That case also gives its
    // length, 10, as the bare literal would end at the first zero.
    const struct {
        std::string text;
        const char *why;
    } cases[] = {
        {"", "is empty"},
        {"90\n1\n2\n", "is not a REC file: its first line is not time,R,G,B,X,Y,INT,CNo"},
        {Row1 + "\n", "is not a REC file: its first line is not time,R,G,B,X,Y,INT,CNo"},
        {std::string("\x89PNG\r\n\x1a\n\0\0", 10), "is not a REC file: its first line is not "
                                                   "time,R,G,B,X,Y,INT,CNo"},
        {Header, "holds no measurement row"},
        {"time,R,G,B,X,Y,INT,CNo", "holds no measurement row"},
        {Header + Row1, "holds no measurement row"}, // its only row was cut
        {Header + "x\ny\n", "holds no measurement row: 2 lines skipped, the first at line 2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Read(c.text).refused, c.why);
        EXPECT_TRUE(rows.empty());
    }
    // The callback is left empty: neither a missing file nor a folder yields a row, so nothing may
    // call it.
    const RecReport missing = ReadRecFile(dir.filePath("none.csv").toStdString(), {});
    EXPECT_EQ(missing.refused, "cannot be read: No such file or directory");
    EXPECT_EQ(ReadRecFile(dir.path().toStdString(), {}).refused, "cannot be read: Is a directory");
}

} // namespace

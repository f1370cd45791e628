// Reading REC recordings: the CSV files that REC writes, a header line and
// one measurement row a line. Plain standard C++, so that the virtual sensor
// replays recordings with the same reader that the trends window uses.
#pragma once

#include "link/measurement_row.h"

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace varnik::link {

// The UTF-8 byte order mark that a spreadsheet may put before a header line.
inline constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// Closes the file of a std::unique_ptr<std::FILE, FileCloser>.
struct FileCloser {
    void operator()(std::FILE *f) const { std::fclose(f); }
};

struct RecRow {
    LocalTime time;
    RowValues values; // R, G, B, X, Y, INT, CNo
};

// The two forms of a REC file: as REC writes it, and as a spreadsheet in
// many European locales saves it after opening it, with `;` between the
// fields ("time;R;G;B;X;Y;INT;CNo") and a decimal comma in the time.
enum class RecForm { Comma, Semicolon };

// One line without its line feed (a carriage return before it is allowed):
// "2024-03-05T14:07:09.125,1200,2100,600,1327,2322,1300,3". In the semicolon
// form the fields are parted by `;`, may stand in double quotes, and the time
// may have a blank for its T and a comma for its point:
// "2024-03-05 14:07:09,125;1200;2100;600;1327;2322;1300;3". False, with *row
// unspecified, for anything else: another time format, a date or time that
// does not exist, a value that is no whole number 0 to 65535, a field too
// many or too few.
bool ParseRecRow(std::string_view line, RecRow *row, RecForm form = RecForm::Comma);

// The time field of a row alone: "2024-03-05T14:07:09.125", in the semicolon
// form also "2024-03-05 14:07:09,125".
bool ParseRecTime(std::string_view text, LocalTime *time, RecForm form = RecForm::Comma);

struct RecReport {
    long long rows = 0;         // rows handed over
    long long skipped = 0;      // lines that are no row, the header and a cut last line aside
    long long firstSkipped = 0; // the number of the first of them, the header being line 1
    bool cutLast = false;       // the file ended inside a line, which was left out
    RecForm form = RecForm::Comma;
    std::string refused; // why the file was refused; empty when it was read
};

// Reads the file at `path` and hands every row to `take`, in file order. A
// line that is no row is skipped and counted; a last line without its line
// feed (the recording was interrupted while it was written) is left out. The
// header tells the form of the rows. The file is refused, and no row handed over, when it is no REC
// file or holds no row; a read error refuses it after the rows read until then. The file is opened
// for reading only.
RecReport ReadRecFile(const std::string &path, const std::function<void(const RecRow &)> &take);

// The time of the first row of the REC file at `path`, found in its first
// lines; none when there is none there or the file is no REC file.
std::optional<LocalTime> FirstRecTime(const std::string &path);

// "3 lines skipped, the first at line 1204", "1 line skipped, at line 7";
// empty when none was.
std::string SkippedText(const RecReport &report);

} // namespace varnik::link

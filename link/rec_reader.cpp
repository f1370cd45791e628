// Reading REC recordings in blocks of lines, so that a day's recording never
// sits in memory as text.
#include "link/rec_reader.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace varnik::link {

namespace {

constexpr std::string_view Header = "time,R,G,B,X,Y,INT,CNo";
constexpr std::string_view SemicolonHeader = "time;R;G;B;X;Y;INT;CNo";
constexpr size_t ChunkBytes = 1 << 20;

} // namespace

// 23 characters, each digit where the pattern has one; read digit by digit,
// as a week's six million rows pass through here.
bool ParseRecTime(std::string_view text, LocalTime *time, RecForm form) {
    using namespace std::chrono;
    constexpr std::string_view Pattern = "0000-00-00T00:00:00.000";
    constexpr size_t T = 10, Point = 19;
    if (text.size() != Pattern.size()) return false;
    int fields[7] = {}; // year, month, day, hour, minute, second, millisecond
    int field = 0;
    for (size_t i = 0; i < Pattern.size(); ++i) {
        if (Pattern[i] == '0') {
            const unsigned digit = static_cast<unsigned char>(text[i]) - unsigned('0');
            if (digit > 9) return false;
            fields[field] = fields[field] * 10 + static_cast<int>(digit);
            continue;
        }
        ++field;
        if (text[i] == Pattern[i]) continue;
        const bool spreadsheet = (i == T && text[i] == ' ') || (i == Point && text[i] == ',');
        if (form == RecForm::Comma || !spreadsheet) return false;
    }
    const auto [y, mo, d, h, mi, s, ms] = fields;
    const year_month_day date{year{y}, month(static_cast<unsigned>(mo)),
                              day(static_cast<unsigned>(d))};
    if (!date.ok() || h > 23 || mi > 59 || s > 59) return false;
    *time = local_days{date} + hours{h} + minutes{mi} + seconds{s} + milliseconds{ms};
    return true;
}

namespace {

std::string_view WithoutReturn(std::string_view line) {
    return !line.empty() && line.back() == '\r' ? line.substr(0, line.size() - 1) : line;
}

// A field of the semicolon form without the double quotes around it.
std::string_view Unquoted(std::string_view field) {
    if (field.size() >= 2 && field.front() == '"' && field.back() == '"')
        return field.substr(1, field.size() - 2);
    return field;
}

// The form that a header line announces, none for any other line.
std::optional<RecForm> HeaderForm(std::string_view line) {
    if (line == Header) return RecForm::Comma;
    std::string bare; // a spreadsheet may quote the names
    for (char c : line)
        if (c != '"') bare += c;
    if (bare == SemicolonHeader) return RecForm::Semicolon;
    return std::nullopt;
}

// Counts the lines of the file after its header and hands the rows on.
class LineReader {
  public:
    LineReader(const std::function<void(const RecRow &)> &take, RecReport *report)
        : take_(take), report_(*report) {}

    void Line(std::string_view line) {
        ++number_;
        if (number_ == 1) {
            if (line.starts_with(ByteOrderMark)) line.remove_prefix(ByteOrderMark.size());
            form_ = HeaderForm(WithoutReturn(line));
            report_.form = form_.value_or(RecForm::Comma);
            return;
        }
        if (!form_) return;
        RecRow row;
        if (ParseRecRow(line, &row, *form_)) {
            ++report_.rows;
            take_(row);
        } else if (++report_.skipped == 1) {
            report_.firstSkipped = number_;
        }
    }
    long long Lines() const { return number_; }
    bool IsRec() const { return form_.has_value(); }

  private:
    const std::function<void(const RecRow &)> &take_;
    RecReport &report_;
    long long number_ = 0;
    std::optional<RecForm> form_;
};

// The reason for a refusal, or empty when the file was read.
std::string Verdict(const RecReport &report, const LineReader &lines) {
    if (lines.Lines() == 0) return "is empty";
    if (!lines.IsRec()) return "is not a REC file: its first line is not " + std::string(Header);
    if (report.rows > 0) return {};
    if (report.skipped > 0) return "holds no measurement row: " + SkippedText(report);
    return "holds no measurement row";
}

} // namespace

// The values are read where they stand, each up to the separator after it.
bool ParseRecRow(std::string_view line, RecRow *row, RecForm form) {
    const char separator = form == RecForm::Comma ? ',' : ';';
    const bool quotes = form == RecForm::Semicolon;
    line = WithoutReturn(line);
    const size_t time = line.find(separator);
    if (time == std::string_view::npos ||
        !ParseRecTime(quotes ? Unquoted(line.substr(0, time)) : line.substr(0, time), &row->time,
                      form))
        return false;
    const char *p = line.data() + time, *end = line.data() + line.size();
    for (uint16_t &value : row->values) {
        if (p == end || *p++ != separator) return false;
        const bool quoted = quotes && p != end && *p == '"';
        unsigned v = 0;
        const auto [next, error] = std::from_chars(p + quoted, end, v);
        if (error != std::errc() || next == p + quoted || v > 0xFFFF) return false;
        if (quoted && (next == end || *next != '"')) return false;
        value = static_cast<uint16_t>(v);
        p = next + quoted;
    }
    return p == end;
}

RecReport ReadRecFile(const std::string &path, const std::function<void(const RecRow &)> &take) {
    RecReport report;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        report.refused = std::string("cannot be read: ") + std::strerror(errno);
        return report;
    }
    LineReader lines(take, &report);
    std::vector<char> buffer(ChunkBytes);
    size_t held = 0;       // bytes of an unfinished line at the buffer's start
    bool overlong = false; // inside a line longer than the buffer, which is no row
    while (!(lines.Lines() >= 1 && !lines.IsRec())) {
        if (held == buffer.size()) { // no line is that long: count it, drop the rest of it
            lines.Line({});
            held = 0;
            overlong = true;
        }
        const size_t got = std::fread(buffer.data() + held, 1, buffer.size() - held, file.get());
        if (got == 0) break;
        std::string_view text(buffer.data(), held + got);
        if (overlong) {
            const size_t end = text.find('\n');
            overlong = end == std::string_view::npos;
            text.remove_prefix(overlong ? text.size() : end + 1);
        }
        for (size_t end; (end = text.find('\n')) != std::string_view::npos;) {
            lines.Line(text.substr(0, end));
            text.remove_prefix(end + 1);
        }
        held = text.size();
        std::memmove(buffer.data(), text.data(), held);
    }
    if (std::ferror(file.get())) {
        report.refused = std::string("cannot be read: ") + std::strerror(errno);
        return report;
    }
    if (held > 0 && lines.Lines() == 0)
        lines.Line({buffer.data(), held}); // a header without its line feed
    else
        report.cutLast = held > 0;
    report.refused = Verdict(report, lines);
    return report;
}

std::optional<LocalTime> FirstRecTime(const std::string &path) {
    constexpr size_t Head = 1 << 16;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) return std::nullopt;
    std::string text(Head, '\0');
    text.resize(std::fread(text.data(), 1, Head, file.get()));
    std::optional<LocalTime> first;
    RecReport report;
    const std::function<void(const RecRow &)> take = [&](const RecRow &row) {
        first = first.value_or(row.time);
    };
    LineReader lines(take, &report);
    std::string_view rest = text;
    for (size_t end; !first && (end = rest.find('\n')) != std::string_view::npos;) {
        lines.Line(rest.substr(0, end));
        rest.remove_prefix(end + 1);
    }
    return first;
}

std::string SkippedText(const RecReport &report) {
    if (report.skipped == 0) return {};
    if (report.skipped == 1)
        return "1 line skipped, at line " + std::to_string(report.firstSkipped);
    return std::to_string(report.skipped) + " lines skipped, the first at line " +
           std::to_string(report.firstSkipped);
}

} // namespace varnik::link

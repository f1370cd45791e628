// Reading event logs byte by byte, as RFC 4180 reads: a quoted field may hold
// commas, doubled quotes and line breaks.
#include "link/event_log_reader.h"

#include "link/rec_reader.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

namespace varnik::link {

namespace {

constexpr size_t LogChunkBytes = 1 << 16;
constexpr size_t Fields = 3; // time, event, detail

// Takes a copy because the byte order mark, if there is one, is cut from the first name before the
// exact comparison.
bool IsHeader(std::vector<std::string> fields) {
    if (!fields.empty() && fields[0].starts_with(ByteOrderMark))
        fields[0].erase(0, ByteOrderMark.size());
    return fields == std::vector<std::string>{"time", "event", "detail"};
}

} // namespace

EventLogParser::EventLogParser(std::function<void(const LoggedEvent &)> take)
    : take_(std::move(take)) {}

// All parsing state lives in members, so a chunk may end anywhere, even between the two quotes of
// a doubled pair.
void EventLogParser::Feed(std::string_view bytes) {
    for (char c : bytes)
        Byte(c);
}

void EventLogParser::Byte(char c) {
    if (c == '\n') ++line_;
    // Inside quotes a quote is only noted, as the next byte decides its meaning: "a ""b""" yields
    // a "b". Bytes beyond MaxField are dropped and the record marked, so a quote never closed
    // cannot grow the field without bound.
    if (quoted_ && !quoteSeen_) {
        if (c == '"')
            quoteSeen_ = true;
        else if (field_.size() < MaxField)
            field_ += c;
        else
            overlong_ = true;
        return;
    }
    if (quoteSeen_) { // a doubled quote stands for one; anything else ends the quotes
        quoteSeen_ = false;
        if (c == '"') {
            field_ += c;
            return;
        }
        // The byte that ended the quotes is not consumed; it goes on to the checks below, where a
        // comma or line feed does its usual work.
        quoted_ = false;
    }
    if (c == ',') return EndField();
    if (c == '\n') return EndRecord();
    // A quote opens a quoted field only at its start; later in an unquoted field it is kept as
    // text.
    if (c == '"' && field_.empty()) {
        quoted_ = true;
        return;
    }
    if (field_.size() < MaxField)
        field_ += c;
    else
        overlong_ = true;
}

void EventLogParser::EndField() {
    // At most four fields are kept, one more than is valid, which is enough for EndRecord to see
    // that the count is wrong.
    if (fields_.size() <= Fields) fields_.push_back(std::move(field_)); // more is wrong anyway
    field_.clear();
}

void EventLogParser::EndRecord() {
    if (!field_.empty() && field_.back() == '\r') field_.pop_back();
    EndField();
    // The first record only decides whether this is an event log. Without the right header, later
    // records are neither delivered nor counted as skipped.
    if (++records_ == 1) {
        header_ = IsHeader(fields_);
    } else if (header_) {
        LoggedEvent event;
        // A blank line arrives as one empty field, so it fails the count and is skipped.
        if (!overlong_ && fields_.size() == Fields && ParseRecTime(fields_[0], &event.time) &&
            !fields_[1].empty()) {
            event.event = std::move(fields_[1]);
            event.detail = std::move(fields_[2]);
            ++report_.events;
            take_(event);
        } else if (++report_.skipped == 1) {
            report_.firstSkipped = recordLine_;
        }
    }
    fields_.clear();
    overlong_ = false;
    // Byte has already counted the line feed that ended this record, so this is the line where the
    // next one begins, and a record spanning several lines is reported by its first.
    recordLine_ = line_;
}

EventLogReport EventLogParser::Finish() {
    // A last record without its line feed may be incomplete, so it is not delivered but only
    // flagged as cut.
    const bool unfinished = quoted_ || !field_.empty() || !fields_.empty();
    if (unfinished && records_ == 0)
        EndRecord(); // a header without its line feed
    else
        report_.cutLast = unfinished;
    if (records_ == 0)
        report_.refused = "is empty";
    else if (!header_)
        report_.refused = "is not an event log: its first line is not time,event,detail";
    return report_;
}

EventLogReport ReadEventLog(const std::string &path,
                            const std::function<void(const LoggedEvent &)> &take) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) return {.refused = std::string("cannot be read: ") + std::strerror(errno)};
    EventLogParser parser(take);
    std::vector<char> buffer(LogChunkBytes);
    for (size_t got; (got = std::fread(buffer.data(), 1, buffer.size(), file.get())) > 0;)
        parser.Feed({buffer.data(), got});
    // fread returns 0 at the end and on an error alike. Events read before an error have already
    // gone to take, though the report then carries only the refusal.
    if (std::ferror(file.get()))
        return {.refused = std::string("cannot be read: ") + std::strerror(errno)};
    return parser.Finish();
}

std::string EventLogBeside(const std::string &recPath) {
    const std::filesystem::path path(recPath);
    const std::string name = path.filename().string();
    constexpr std::string_view Day = "-0000-00-00.csv";
    // The name must be longer than the pattern, so some sensor name remains and the subtraction
    // below cannot wrap.
    if (name.size() <= Day.size()) return {};
    const std::string_view tail = std::string_view(name).substr(name.size() - Day.size());
    // A 0 in Day stands for any digit and other characters for themselves; no calendar check is
    // made. "oven-1234-56-78.csv" gives "oven-events.csv" in the same folder.
    for (size_t i = 0; i < Day.size(); ++i)
        if (Day[i] == '0' ? !std::isdigit(static_cast<unsigned char>(tail[i])) : tail[i] != Day[i])
            return {};
    const std::string sensor = name.substr(0, name.size() - Day.size());
    return (path.parent_path() / (sensor + "-events.csv")).string();
}

} // namespace varnik::link

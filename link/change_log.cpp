/*
 * Turns a write of a parameter image into tab-separated lines, appends them to a size-limited log,
 * and keeps the connection's knowledge of what each target holds. LogWrite ties these together: it
 * builds the lines against the image known before, then replaces or drops that image, then appends
 * the lines. The order matters, because the old values come from the very entry that is replaced.
 * File errors travel up as error numbers, 0 for success, and become text only in LogWrite.
 */
#include "link/change_log.h"

#include "link/connection.h"
#include "link/ident_text.h"
#include "link/protocol.h"
#include "link/word_names.h"
#include "rte/file_write.h"
#include "rte/utility.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace varnik::link {

namespace {

namespace fs = std::filesystem;

// A field holds no tab or line break of its own.
std::string Field(std::string text) {
    // Each such character becomes one '?', so a device or path containing a tab cannot shift the
    // columns after it.
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, '?');
    return text;
}

// Closes the log, synced to the disk; 0 or the errno of what failed first.
int Close(int fd, int fault) {
    // An earlier fault skips the sync but not the close, so the descriptor is given up on every
    // path and the first error is the one returned.
    if (fault == 0 && ::fsync(fd) != 0) fault = errno;
    if (::close(fd) != 0 && fault == 0) fault = errno;
    return fault;
}

int Open(const std::string &path, int *fd) {
    *fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    return *fd < 0 ? errno : 0;
}

// A log with no room for `bytes` more is closed, renamed to changes.log.1
// and begun anew.
int MakeRoom(const std::string &path, size_t bytes, int *fd) {
    struct stat info {};
    if (::fstat(*fd, &info) != 0) return errno;
    // A line that fills the file exactly still fits: at 1048500 bytes, one of 76 stays and one of
    // 77 starts a new file.
    if (static_cast<uintmax_t>(info.st_size) + bytes <= ChangeLogLimit) return 0;
    // Closing also syncs the lines already appended to the old file. If this or a later step
    // fails, *fd is left at -1, which tells AppendChangeLines that nothing remains to be closed.
    const int fault = Close(*fd, 0);
    *fd = -1;
    if (fault != 0) return fault;
    if (std::rename(path.c_str(), (path + ".1").c_str()) != 0) return errno;
    return Open(path, fd);
}

// The lines one write each, synced to the disk once at the end; 0 or the
// errno of the first that failed.
int AppendChangeLines(const std::vector<std::string> &lines) {
    const std::string path = ChangeLogPath();
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    if (ec) return ec.value();
    int fd = -1;
    int fault = Open(path, &fd);
    // Room is checked for each line, so the lines of one write may be split between the old file
    // and the new one. The first fault ends the loop, and lines appended before it stay.
    for (auto line = lines.begin(); fault == 0 && line != lines.end(); ++line) {
        fault = MakeRoom(path, line->size(), &fd);
        if (fault == 0) fault = rte::AppendAll(fd, *line);
    }
    return fd >= 0 ? Close(fd, fault) : fault;
}

} // namespace

std::string ChangeLogPath() {
    return rte::DataDir() + "/changes.log";
}

std::string OutcomeField(const WriteOutcome &outcome, const uint16_t *image, int word) {
    const uint16_t *read = outcome.readBack;
    if (!outcome.failure.empty()) return "failed: " + outcome.failure;
    if (!read) return "done";
    if (word < 0) return std::equal(image, image + ImageWords, read) ? "verified" : "NOT verified";
    if (read[word] == image[word]) return "verified";
    return "NOT verified: read back " + std::to_string(read[word]);
}

std::vector<std::string> ChangeLines(const std::string &time, const std::string &target,
                                     const Writer &writer, const uint16_t *before,
                                     const uint16_t *image, const WriteOutcome &outcome) {
    const std::string head = time + '\t' + Field(target) + '\t' + Field(writer.device) + '\t' +
                             IdentText(writer.ident.c_str()) + '\t';
    std::vector<std::string> lines;
    // Only the name and the outcome follow the head here: word, old and new stay empty, which
    // keeps the nine columns.
    if (!before)
        lines.push_back(head + '\t' + WholeSetWritten + "\t\t\t" +
                        OutcomeField(outcome, image, -1) + '\n');
    for (int word = 0; word < ImageWords; ++word) {
        const bool changed = before && before[word] != image[word];
        // A word sent unchanged is still logged when it reads back differently: known 5, sent 5,
        // read 7 gives old 5, new 5 and "NOT verified: read back 7".
        const bool misread = outcome.readBack && outcome.readBack[word] != image[word];
        if (!changed && !misread) continue;
        lines.push_back(head + std::to_string(word) + '\t' + WordName(word) + '\t' +
                        (before ? std::to_string(before[word]) : "") + '\t' +
                        std::to_string(image[word]) + '\t' + OutcomeField(outcome, image, word) +
                        '\n');
    }
    return lines;
}

void Connection::KnowImage(const std::string &where, const uint16_t *image) {
    std::copy_n(image, ImageWords, known_[where].begin());
}

void Connection::ForgetSensorImages() {
    known_.erase(RamTarget);
    known_.erase(EepromTarget);
}

// The pointer leads into the map entry itself, so KnowImage for the same target changes what it
// shows and erasing the entry leaves it dangling.
const uint16_t *Connection::KnownImage(const std::string &where) const {
    const auto it = known_.find(where);
    return it == known_.end() ? nullptr : it->second.data();
}

std::string Connection::LogWrite(const std::string &where, const Writer &writer,
                                 const uint16_t *image, const WriteOutcome &outcome) {
    const std::vector<std::string> lines = ChangeLines(rte::ClockTime("%Y-%m-%dT%H:%M:%S"), where,
                                                       writer, KnownImage(where), image, outcome);
    if (!outcome.failure.empty())
        known_.erase(where); // a write cut short or unchecked may have left anything
    else
        KnowImage(where, outcome.readBack ? outcome.readBack : image);
    // A write that left no line to log does not touch the file. The knowledge was updated above,
    // so a log that cannot be written does not affect it.
    const int fault = lines.empty() ? 0 : AppendChangeLines(lines);
    return fault ? ChangeLogPath() + ": " + std::strerror(fault) : "";
}

} // namespace varnik::link

#include "monitor/append_file.h"

#include "rte/file_write.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace varnik::monitor {

namespace {

constexpr off_t Chunk = 4096;

// The size of the open file; negative with errno set when it is not known.
off_t FileSize(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? st.st_size : -1;
}

// The length of the file up to and with its last line feed, searched from
// the end; 0 when it has none, negative with errno set on a read error.
off_t WholeLinesLength(int fd, off_t size) {
    char buffer[Chunk];
    for (off_t end = size; end > 0;) {
        const off_t begin = std::max<off_t>(0, end - Chunk);
        const ssize_t n = ::pread(fd, buffer, static_cast<size_t>(end - begin), begin);
        if (n <= 0) return n < 0 ? -1 : end;
        for (ssize_t i = n - 1; i >= 0; --i)
            if (buffer[i] == '\n') return begin + i + 1;
        end = begin;
    }
    return 0;
}

} // namespace

AppendFile::~AppendFile() {
    Close();
}

int AppendFile::CutToWholeLines() {
    const off_t size = FileSize(fd_);
    if (size < 0) return errno;
    const off_t whole = WholeLinesLength(fd_, size);
    if (whole < 0) return errno;
    if (whole < size && ::ftruncate(fd_, whole) != 0) return errno;
    return 0;
}

int AppendFile::Open(const std::string &path, std::string_view header) {
    Close();
    path_ = path;
    fd_ = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd_ < 0) return errno;
    int fault = CutToWholeLines();
    if (fault == 0 && FileSize(fd_) == 0) fault = Append(header);
    if (fault != 0) Close();
    return fault;
}

int AppendFile::Append(std::string_view lines) {
    const off_t size = FileSize(fd_);
    if (size < 0) return errno;
    const int fault = rte::AppendAll(fd_, lines);
    if (fault != 0 && ::ftruncate(fd_, size) != 0) {
        // A file that cannot be cut keeps the part; its reader leaves out
        // a cut last line, and the next opening cuts it off.
    }
    return fault;
}

void AppendFile::Close() {
    if (fd_ >= 0) ::close(fd_); // every write was checked when it was made
    fd_ = -1;
}

} // namespace varnik::monitor

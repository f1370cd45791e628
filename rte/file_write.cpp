/*
 * Puts text on disk through plain descriptors and carries the first error, as an errno, through
 * the steps that follow. ReplaceFile and AppendToFile both send their text through AppendAll, then
 * sync and close. A set fault skips the later steps, but an opened descriptor is closed in every
 * case.
 */
#include "rte/file_write.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace varnik::rte {

namespace {

// Permissions of a file created anew: what the umask allows of rw-rw-rw-.
mode_t NewFileMode() {
    // The umask can only be read by setting it, so it is zeroed and put back at once. A mask of
    // 022 gives 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The close counts: on some file systems it reports the failed write.
int Close(int fd, int fault) {
    return ::close(fd) != 0 && fault == 0 ? errno : fault;
}

} // namespace

int AppendAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return EIO;
        text.remove_prefix(static_cast<size_t>(n));
    }
    return 0;
}

int ReplaceFile(const std::string &path, std::string_view text) {
    const std::filesystem::path target(path);
    // The same folder keeps the rename within one file system. "/a/b.txt" gives
    // "/a/.b.txt.XXXXXX", whose X's mkstemp fills in place.
    std::string temp = target.parent_path() / ('.' + target.filename().string());
    temp += ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return errno;
    struct stat old {};
    const mode_t mode = ::stat(path.c_str(), &old) == 0 ? old.st_mode & 07777 : NewFileMode();
    int fault = ::fchmod(fd, mode) != 0 ? errno : AppendAll(fd, text);
    if (fault == 0 && ::fsync(fd) != 0) fault = errno;
    fault = Close(fd, fault);
    if (fault == 0 && std::rename(temp.c_str(), path.c_str()) != 0) fault = errno;
    if (fault != 0) ::unlink(temp.c_str());
    return fault;
}

int AppendToFile(const std::string &path, std::string_view text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return errno;
    int fault = AppendAll(fd, text);
    if (fault == 0 && ::fsync(fd) != 0) fault = errno;
    return Close(fd, fault);
}

} // namespace varnik::rte

/*
 * Finds the Unix sockets that monitors listen on, names the one a monitor itself binds, tells
 * whether two paths mean one device, and carries the newline-ended lines of the exchange.
 * Searching and naming share the per-user folder, so a socket named there is found again. The
 * service folder is one string for the whole process, and a change to it affects only later
 * searches.
 */
#include "lending/protocol.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace varnik::lending {

namespace fs = std::filesystem;

namespace {

std::string &ServiceRoot() {
    static std::string root = "/run/varnik-monitor";
    return root;
}

void AddSockets(const fs::path &dir, int depth, std::vector<std::string> *sockets) {
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code kind;
        if (it->is_socket(kind) && it->path().extension() == ".sock")
            sockets->push_back(it->path().string());
        else if (depth > 0 && it->is_directory(kind))
            AddSockets(it->path(), depth - 1, sockets);
    }
}

std::string UserRoot() {
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime && *runtime == '/' ? std::string(runtime) + "/varnik-monitor" : std::string();
}

} // namespace

void SetServiceRoot(const std::string &folder) {
    ServiceRoot() = folder;
}

std::vector<std::string> MonitorSockets() {
    std::vector<std::string> sockets;
    AddSockets(ServiceRoot(), 1, &sockets);
    if (const std::string user = UserRoot(); !user.empty()) AddSockets(user, 0, &sockets);
    return sockets;
}

std::string MonitorSocketPath() {
    if (const char *service = std::getenv("RUNTIME_DIRECTORY"); service && *service == '/') {
        // "/run/a:/run/b" gives "/run/a/lend.sock"; without a ':' find returns npos and substr
        // keeps the whole string.
        const std::string folders = service; // several are parted by ':'
        return folders.substr(0, folders.find(':')) + "/lend.sock";
    }
    const std::string user = UserRoot();
    // The process id keeps several monitors of one user apart.
    return user.empty() ? user : user + "/" + std::to_string(::getpid()) + ".sock";
}

bool SameDevice(const std::string &a, const std::string &b) {
    if (a == b) return true;
    struct stat sa {
    }, sb{};
    // stat follows links, so two nodes or links with the same device number match though their
    // paths differ.
    if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && S_ISCHR(sa.st_mode) &&
        S_ISCHR(sb.st_mode))
        return sa.st_rdev == sb.st_rdev;
    std::error_code ea, eb;
    const fs::path ca = fs::canonical(a, ea), cb = fs::canonical(b, eb);
    return !ea && !eb && ca == cb;
}

bool SendLine(int fd, const std::string &line) {
    const std::string text = line + '\n';
    for (size_t sent = 0; sent < text.size();) {
        // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE that would
        // end the process.
        const ssize_t n = ::send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

// The deadline covers the whole line, not each byte. On false, *line may hold a partial line.
bool ReceiveLine(int fd, double seconds, std::string *line) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(seconds));
    line->clear();
    for (char c = 0; line->size() < MaxLine;) {
        const auto left = std::chrono::duration<double, std::milli>(deadline - Clock::now());
        pollfd p{fd, POLLIN, 0};
        // Rounded up, since 0.4 ms cut to 0 would make poll return at once.
        if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(std::ceil(left.count()))) <= 0)
            return false;
        // One byte at a time, so nothing after the newline is consumed.
        const ssize_t n = ::recv(fd, &c, 1, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        if (c == '\n') return true;
        *line += c;
    }
    return false;
}

} // namespace varnik::lending

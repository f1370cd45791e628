/*
 * Checks what the system grants before sensors are watched. FilesNeeded works out a descriptor
 * count, RaiseFileLimit compares such a count with the process limit, and LockSensors takes one
 * flock per sensor through Lock. Failures come back as a text for the operator, and an empty
 * string means the check passed. The lock descriptors are kept nowhere: they stay open on purpose
 * until the process ends.
 */
#include "monitor/start_checks.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

namespace varnik::monitor {

namespace {

// The process id a lock file names; empty when it names none.
std::string LockHolder(int fd) {
    char text[16] = {};
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    if (n <= 0) return {};
    std::string pid(text, static_cast<size_t>(n));
    // Text of blanks alone gives npos, and npos + 1 is 0, so everything is erased and the result
    // is empty.
    pid.erase(pid.find_last_not_of(" \n") + 1);
    return pid.find_first_not_of("0123456789") == std::string::npos ? pid : std::string();
}

// Locks the file; empty, or why not.
std::string Lock(const std::string &path, const std::string &sensor) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) return path + ": cannot make the lock file: " + std::strerror(errno);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Kept at once, because reading the holder and closing the file can both change errno.
        const int fault = errno;
        const std::string holder = LockHolder(fd);
        ::close(fd);
        if (fault != EWOULDBLOCK) return path + ": cannot lock: " + std::strerror(fault);
        return "another varnik-monitor" + (holder.empty() ? "" : " (process " + holder + ")") +
               " watches sensor " + sensor + " with its files in " +
               std::filesystem::path(path).parent_path().string() + " (it holds " + path +
               "); stop it, or give this sensor another name or data folder";
    }
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) < 0) {
        // The lock holds without the process id: a refused second monitor
        // then names no process.
    }
    return {}; // held open, and so locked, until the program ends
}

} // namespace

long FilesNeeded(size_t sensors) {
    // Four sensors need 128 + 16 * 4 = 192 descriptors; 256 need 4224.
    return FilesOfTheProgram + FilesPerSensor * static_cast<long>(sensors);
}

std::string RaiseFileLimit(long needed) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return {}; // nothing known to refuse on
    if (limit.rlim_cur < limit.rlim_max) {
        rlimit raised = limit;
        // A process may raise its soft limit as far as the hard one without privileges.
        raised.rlim_cur = limit.rlim_max;
        if (::setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
    }
    const auto allowed = static_cast<unsigned long long>(limit.rlim_cur);
    if (limit.rlim_cur == RLIM_INFINITY || allowed >= static_cast<unsigned long long>(needed))
        return {};
    return "too few open files allowed: the sensors need about " + std::to_string(needed) +
           ", the limit is " + std::to_string(allowed) +
           " (raise it: LimitNOFILE= in the service, or ulimit -n " + std::to_string(needed) + ")";
}

std::string LockSensors(const Settings &settings) {
    for (const SensorConfig &sensor : settings.sensors) {
        const std::string path =
            (std::filesystem::path(settings.dataDir) / (sensor.name + ".lock")).string();
        // Stops at the first refusal; locks taken before it stay held. Two sensors of one name
        // would also collide, since flock belongs to each open, not to the process.
        if (std::string why = Lock(path, sensor.name); !why.empty()) return why;
    }
    return {};
}

} // namespace varnik::monitor

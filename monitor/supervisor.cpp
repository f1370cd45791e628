/*
 * Runs the monitor with one thread that waits and one thread for each sensor. Supervise opens a
 * signalfd and an eventfd, starts the threads and stays in Serve, whose poll loop answers signals,
 * wake-ups from the sensors and the lending server. Requests reach a sensor's thread through the
 * atomic flags of its WatchControl, and its news comes back through the eventfd. HoldSignals must
 * have run before, since a signalfd delivers a signal only while it is blocked from its usual
 * handling.
 */
#include "monitor/supervisor.h"

#include "lending/protocol.h"
#include "monitor/journal.h"
#include "monitor/lend_server.h"
#include "monitor/watch.h"

#include <QThread>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <list>
#include <memory>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace varnik::monitor {

namespace {

// One set for both users: what HoldSignals blocks must be exactly what Supervise's signalfd reads.
sigset_t HeldSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&set, signal);
    return set;
}

// Its thread and the lending server hold the addresses of sensor and control, so an entry must
// neither move nor go before the thread has ended.
struct Watched {
    SensorConfig sensor;
    WatchControl control;
    std::unique_ptr<QThread> thread;
};

// The signal that came, 0 when none.
int TakeSignal(int fd) {
    // Takes one signal a call; a further pending one keeps the descriptor readable for the next
    // poll.
    signalfd_siginfo info{};
    return ::read(fd, &info, sizeof info) == sizeof info ? static_cast<int>(info.ssi_signo) : 0;
}

void Drain(int fd) {
    // Reading an eventfd returns its sum and sets it to 0, so three wake-ups before a read cost
    // one pass.
    uint64_t count = 0;
    [[maybe_unused]] const ssize_t n =
        ::read(fd, &count, sizeof count); // nonblocking: may be empty
}

// The lending socket; without one the window cannot borrow, and is told so.
void ListenForWindow(LendServer *server) {
    const std::string path = lending::MonitorSocketPath();
    std::string why = "no runtime folder (neither RUNTIME_DIRECTORY nor XDG_RUNTIME_DIR is set)";
    if (!path.empty() && server->Listen(path, &why))
        Log(PriorityInfo, "the window may borrow a sensor through " + path);
    else
        Log(PriorityWarning, "the window cannot borrow a sensor: " + why);
}

// Waits for signalFd, the window's requests and the sensors' threads until
// SIGTERM or SIGINT.
void Serve(std::list<Watched> &watched, int signalFd, int wake) {
    std::vector<LendServer::Lendable> lendable;
    for (Watched &w : watched)
        lendable.push_back({&w.sensor, &w.control});
    LendServer server(std::move(lendable));
    ListenForWindow(&server);
    for (;;) {
        // Built anew on each pass, since the server adds its own entries behind these two. The
        // signal must stay at index 0 and the wake-up at index 1, as the code below relies on it.
        std::vector<pollfd> fds = {{signalFd, POLLIN, 0}, {wake, POLLIN, 0}};
        server.AddPollFds(&fds);
        if (::poll(fds.data(), fds.size(), server.PollTimeout()) < 0 && errno != EINTR) break;
        if (fds[0].revents != 0) {
            const int signal = TakeSignal(signalFd);
            // Whatever is not SIGHUP ends the loop, also the 0 of a failed read.
            if (signal != SIGHUP) {
                Log(PriorityInfo, std::string("stopping: ") + strsignal(signal));
                break;
            }
            Log(PriorityInfo, "SIGHUP: every file is opened afresh");
            for (Watched &w : watched)
                w.control.reopen = true;
        }
        if (fds[1].revents != 0) {
            Drain(wake);
            server.SensorsChanged();
        }
        server.Serve(fds);
    }
}

// What the monitor cannot run without, said so that the operator can act.
std::string SystemRefused(const char *what) {
    // Saved first, because building the text may change errno.
    const int fault = errno;
    return std::string("cannot ") + what + ": " + std::strerror(fault) +
           (fault == EMFILE || fault == ENFILE ? " (raise the limit on open files)" : "");
}

} // namespace

std::string HoldSignals() {
    const sigset_t held = HeldSignals();
    // pthread_sigmask returns its error rather than setting errno.
    if (const int fault = pthread_sigmask(SIG_BLOCK, &held, nullptr); fault != 0) {
        // SystemRefused reads errno, so the returned code is put there.
        errno = fault;
        return SystemRefused("hold SIGTERM, SIGINT and SIGHUP");
    }
    if (std::signal(SIGPIPE, SIG_IGN) == SIG_ERR) return SystemRefused("ignore SIGPIPE");
    return {};
}

bool PrepareDataDir(const std::string &dir, std::string *why) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // Making files in a folder takes both write and search permission. A folder that exists
    // already is no error for create_directories.
    if (!ec && ::access(dir.c_str(), W_OK | X_OK) == 0) return true;
    *why = dir + ": " + (ec ? ec.message() : std::strerror(errno));
    return false;
}

int Supervise(const Settings &settings) {
    // Both before any sensor's thread: without them the monitor could be
    // stopped by nothing but SIGKILL.
    const sigset_t held = HeldSignals();
    const int signalFd = ::signalfd(-1, &held, SFD_CLOEXEC);
    if (signalFd < 0) {
        Log(PriorityError, SystemRefused("take SIGTERM, SIGINT and SIGHUP (signalfd)"));
        return ExitSystem;
    }
    const int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake < 0) {
        Log(PriorityError, SystemRefused("make the sensors' wake-up (eventfd)"));
        ::close(signalFd);
        return ExitSystem;
    }
    std::list<Watched> watched; // stays in place: the threads hold their entries
    for (const SensorConfig &sensor : settings.sensors) {
        Watched &w = watched.emplace_back();
        w.sensor = sensor;
        // Set before the thread starts, as the thread calls it without a lock.
        w.control.changed = [wake] {
            const uint64_t one = 1;
            [[maybe_unused]] const ssize_t n = ::write(wake, &one, sizeof one); // never full
        };
        w.thread.reset(QThread::create(
            [&w, &settings] { WatchSensor(w.sensor, settings.dataDir, w.control); }));
        w.thread->start();
    }
    Log(PriorityInfo, "watching " + std::to_string(watched.size()) +
                          (watched.size() == 1 ? " sensor" : " sensors") + ", files in " +
                          settings.dataDir);
    Serve(watched, signalFd, wake);
    // All are asked before any is waited for, so they finish side by side. The descriptors close
    // last, because an ending thread still writes to wake.
    for (Watched &w : watched)
        w.control.stop = true;
    for (Watched &w : watched)
        w.thread->wait();
    ::close(wake);
    ::close(signalFd);
    Log(PriorityInfo, "stopped");
    return ExitDone;
}

} // namespace varnik::monitor

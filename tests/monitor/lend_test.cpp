// Lending a sensor to the window: who may borrow, and a running monitor
// letting go of the port and taking it back.
#include "lending/client.h"
#include "lending/protocol.h"
#include "link/connection.h"
#include "monitor/lend_server.h"
#include "rte/utility.h"
#include "sim/pty_server.h"
#include "tests/support/monitor_process.h"
#include "tests/support/test_env.h"

#include <QTemporaryDir>
#include <atomic>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace varnik;
using testenv::WaitUntil;

namespace {

// Each peer lists its uid second, its primary group third and its further groups last. Uid 1000 is
// neither root nor the monitor's 110, so only a group can let it in: 20 as its primary group or
// among {24, 20} will do, {24} alone will not. With no lend group set, even a member of group 20
// is refused.
TEST(Lending, OnlyTheMonitorsUserRootAndTheLendGroupMayBorrow) {
    const uid_t self = 110;
    const struct {
        monitor::Peer peer;
        std::optional<gid_t> group;
        bool may;
    } cases[] = {
        {{0, 110, 0, {}}, std::nullopt, true},    {{0, 0, 0, {}}, std::nullopt, true},
        {{0, 1000, 20, {}}, std::nullopt, false}, {{0, 1000, 20, {}}, 20, true},
        {{0, 1000, 1000, {24, 20}}, 20, true},    {{0, 1000, 1000, {24}}, 20, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.peer.uid);
        EXPECT_EQ(monitor::MayBorrow(c.peer, self, c.group), c.may);
    }
}

TEST(Lending, TheMonitorLetsGoOfThePortAndTakesItBack) {
    testenv::MonitorProcess monitor;
    // The lookups and the borrowing run in this process, so it gets the same runtime folder as the
    // monitor it started.
    testenv::ScopedEnv runtime("XDG_RUNTIME_DIR", monitor.runtimeDir);
    sim::PtyServer::Options options;
    options.lineRate = true;
    options.linkPath = monitor.dir.filePath("com").toStdString();
    sim::PtyServer sensor(sim::Sensor(1), options);
    monitor.Start({"--port", QString::fromStdString("line1=" + options.linkPath)});
    // Two rows show that the monitor has the port open and is polling; only then does the refusal
    // below mean that the port is held.
    ASSERT_TRUE(WaitUntil([&] { return monitor.Rows("line1").size() >= 2; }, 10))
        << monitor.Stderr();
    link::Connection window;
    EXPECT_FALSE(window.OpenSensorPort(1, options.linkPath));
    EXPECT_EQ(window.ret, rte::ErrCannotOpen) << "held";

    EXPECT_FALSE(lending::FindHolder("/dev/ttyUSB7"));
    const std::optional<lending::Holder> holder = lending::FindHolder(options.linkPath);
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->sensor, "line1");
    // Watched by a stable name, asked for by the device it leads to.
    const std::string device = std::filesystem::canonical(options.linkPath).string();
    ASSERT_NE(device, options.linkPath);
    const std::optional<lending::Holder> byDevice = lending::FindHolder(device);
    ASSERT_TRUE(byDevice);
    EXPECT_EQ(byDevice->sensor, "line1");
    lending::Loan loan, second;
    std::string why;
    // The socket is the right one but the sensor name is not, so the refusal comes with its reason
    // in `why` and the real sensor stays unlent for the next call.
    EXPECT_FALSE(lending::Borrow({holder->socket, "line9"}, "x", &second, &why));
    EXPECT_EQ(why, "no sensor line9");
    ASSERT_TRUE(lending::Borrow(*holder, options.linkPath, &loan, &why)) << why;
    // Read without waiting: by the time Borrow returns, the event is already in the log and, as
    // the open below shows, the port has been let go.
    EXPECT_EQ(monitor.EventWords("line1").back(), "lent");
    EXPECT_FALSE(lending::Borrow(*holder, options.linkPath, &second, &why));
    EXPECT_EQ(why, "line1 is lent already");
    ASSERT_TRUE(window.OpenSensorPort(1, options.linkPath)) << "the port is free";
    // The window has to close the port before the loan is returned, or the monitor would find it
    // held when it opens it again.
    window.ClosePort();

    // The count is taken while the port is still on loan. With 2 rows here the wait ends at 5, so
    // rows written before the loan cannot satisfy it.
    const size_t rows = monitor.Rows("line1").size();
    loan.Return();
    ASSERT_TRUE(WaitUntil([&] { return monitor.Rows("line1").size() > rows + 2; }, 10))
        << "taken back, and polled again";
    EXPECT_EQ(monitor.Stop(SIGTERM), 0);
    const std::vector<std::string> words = monitor.EventWords("line1");
    // The sequence is compared whole: a loan is not logged as "lost", the two refused requests
    // leave no event, and the parameters are logged again after the return.
    const std::vector<std::string> expected = {"started",  "parameters", "lent",
                                               "returned", "parameters", "stopped"};
    EXPECT_EQ(words, expected);
    EXPECT_EQ(monitor.Detail("line1", "lent"), "lent to the window");
    // The detail ends in the sensor's identification, so the monitor has asked for it again after
    // reopening the port.
    EXPECT_NE(monitor.Detail("line1", "returned").find(", VIRTUAL RGB COLOUR SENSOR  SIM 1.0"),
              std::string::npos);
    EXPECT_TRUE(lending::MonitorSockets().empty()) << "its socket went with it";
}

// A lending socket served in this process, its warnings on standard error
// caught in a file.
class Flood : public ::testing::Test {
  protected:
    void SetUp() override {
        sensor.name = "line1";
        sensor.device = "/dev/null";
        sensor.lendGroup = "dialout";
        control.changed = [] {};
        path = dir.filePath("lend.sock").toStdString();
        std::string why;
        // The sensor and its control are handed over by address; both are declared before
        // `server`, so they are destroyed after it.
        server = std::make_unique<monitor::LendServer>(
            std::vector<monitor::LendServer::Lendable>{{&sensor, &control}});
        ASSERT_TRUE(server->Listen(path, &why)) << why;
        // Text still buffered from earlier would otherwise land in the caught file and be counted
        // as a warning.
        std::fflush(stderr);
        savedStderr = ::dup(STDERR_FILENO);
        const int log = ::open(dir.filePath("stderr").toLocal8Bit(), O_WRONLY | O_CREAT, 0600);
        ::dup2(log, STDERR_FILENO);
        ::close(log);
        loop = std::thread([this] {
            while (!done) {
                std::vector<pollfd> fds;
                server->AddPollFds(&fds);
                // A negative timeout means there is no deadline. The wait is capped at 50 ms
                // either way, so the loop soon sees `done` and Finish is not held up in join.
                const int timeout = server->PollTimeout();
                ::poll(fds.data(), fds.size(), timeout < 0 ? 50 : std::min(timeout, 50));
                server->Serve(fds);
            }
        });
    }
    void TearDown() override { Finish(); }
    // Ends serving; what the server wrote on standard error.
    std::string Finish() {
        // A test may call this itself and TearDown calls it again; the second time `server` is
        // null and only the file is read. The thread is joined before the server is destroyed, and
        // standard error is put back last, so that the server's closing lines still reach the
        // file.
        if (server) {
            done = true;
            loop.join();
            server.reset(); // tells what it counted
            ::dup2(savedStderr, STDERR_FILENO);
            ::close(savedStderr);
        }
        return testenv::ReadFile(dir.filePath("stderr").toStdString());
    }
    // A connection to the socket, made with system calls only (also in a
    // child process); -1 when refused.
    static int Dial(const std::string &socket) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, socket.c_str(), socket.size() + 1);
        if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0) return fd;
        ::close(fd);
        return -1;
    }
    // Whether the server closed the connection within `seconds`.
    static bool ClosedWithin(int fd, double seconds) {
        pollfd p{fd, POLLIN, 0};
        char c;
        // A readable socket that yields 0 bytes has been closed by the other end. An unread answer
        // would yield a byte and count as still open, so answers must be received before this is
        // asked.
        return ::poll(&p, 1, static_cast<int>(seconds * 1000)) == 1 && ::recv(fd, &c, 1, 0) == 0;
    }

    QTemporaryDir dir;
    monitor::SensorConfig sensor;
    monitor::WatchControl control;
    std::string path;
    std::unique_ptr<monitor::LendServer> server;
    int savedStderr = -1;
    // Set by the test's thread and read by the serving one.
    std::atomic<bool> done{false};
    std::thread loop;
};

TEST_F(Flood, AnIdleConnectionIsClosedAfterAFewSeconds) {
    const int idle = Dial(path);
    ASSERT_GE(idle, 0);
    const int asking = Dial(path);
    ASSERT_GE(asking, 0);
    std::string answer;
    ASSERT_TRUE(lending::SendLine(asking, "which /dev/null"));
    ASSERT_TRUE(lending::ReceiveLine(asking, 2, &answer));
    EXPECT_EQ(answer, "sensor line1");
    // Taken after both connections were made, so the idle one has really waited slightly longer
    // than the time measured.
    const double began = rte::Timer();
    EXPECT_TRUE(ClosedWithin(idle, 10));
    EXPECT_GE(rte::Timer() - began, 2.0) << "not at once";
    EXPECT_TRUE(ClosedWithin(asking, 10)) << "idle after its answer";
    ::close(idle);
    ::close(asking);
}

// A user of the lend group (uid 4321 in a child process) holding as many
// connections as it can: the rest of its own are refused, root still gets
// in, and the refusals take two lines, not one each.
TEST_F(Flood, OneUserCannotLockOthersOutNorFloodTheJournal) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can act as another user";
    const gid_t dialout = *monitor::GroupId("dialout");
    ::chmod(dir.path().toLocal8Bit(), 0711); // the socket's folder, for the other user
    int ready[2], finish[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(finish), 0);
    const pid_t child = ::fork();
    // The fork copies only the calling thread; a lock held by the serving thread at that moment
    // would stay locked in the child for good.
    if (child == 0) { // only system calls from here on
        ::close(finish[1]);
        // The groups are changed first, since after setuid the process no longer has the right to
        // change them.
        if (::setgroups(0, nullptr) != 0 || ::setgid(dialout) != 0 || ::setuid(4321) != 0)
            ::_exit(100);
        char kept = 0;
        for (int i = 0; i < 40; ++i) {
            const int fd = Dial(path);
            pollfd p{fd, POLLIN, 0};
            // A refused connection can still connect, but the server then closes it and poll
            // reports that at once; 300 ms of silence means it was let in. The descriptors are
            // left open so that they keep counting against the user.
            if (fd >= 0 && ::poll(&p, 1, 300) == 0) ++kept; // still open: let in
        }
        [[maybe_unused]] ssize_t n = ::write(ready[1], &kept, 1);
        // Blocks until the parent closes its end of the pipe, which keeps the admitted connections
        // from being closed by the child's exit while root tries.
        n = ::read(finish[0], &kept, 1);
        ::_exit(0);
    }
    char kept = 0;
    ASSERT_EQ(::read(ready[0], &kept, 1), 1);
    EXPECT_EQ(kept, static_cast<char>(monitor::LendServer::MaxPerUser));
    const int root = Dial(path);
    std::string answer;
    ASSERT_TRUE(lending::SendLine(root, "which /dev/null"));
    EXPECT_TRUE(lending::ReceiveLine(root, 2, &answer));
    EXPECT_EQ(answer, "sensor line1");
    ::close(root);
    ::close(finish[1]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    for (int fd : {ready[0], ready[1], finish[0]})
        ::close(fd);
    // The last count is written only when the server is destroyed, so serving has to end before
    // the lines are looked at.
    const std::string warnings = Finish();
    const std::vector<std::string> lines = testenv::Lines(warnings);
    ASSERT_EQ(lines.size(), 2u) << warnings;
    EXPECT_NE(lines[0].find("of user 4321: has 8 connections already"), std::string::npos);
    // Of 40 attempts 8 are let in and 32 refused: the first refusal has its own line, the other 31
    // are summed up in this one.
    EXPECT_NE(lines[1].find("31 more refusals of user 4321 within a minute"), std::string::npos);
}

} // namespace

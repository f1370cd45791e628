// Two sensors polled at once, each on a connection of its own in a thread of
// its own, as a program without a window polls many: a sensor that is lost
// and waits to be reconnected does not slow the other.
#include "link/connection.h"
#include "sim/pty_server.h"

#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

using namespace varnik;
using namespace varnik::link;

namespace {

constexpr double LineRate = link::LineCycleRate;

std::atomic<bool> stopping{false};

// What the connection of one thread did.
struct Polled {
    int measured = 0;
    int attempts = 0; // to reconnect
};

// Polls the sensor at `device`, riding out its losses, until stopping.
Polled PollInThisThread(const std::string &device) {
    Polled polled;
    Connection c;
    c.ObserveLink([&polled](const LinkNote &note) {
        if (note.event == LinkEvent::Measured) ++polled.measured;
        if (note.event == LinkEvent::Reconnecting) ++polled.attempts;
    });
    c.SetBetweenCycles([&c] {
        if (stopping) c.StopPolling();
    });
    c.reconnect = true;
    c.InitRS232(1, device);
    c.GetData();
    return polled;
}

TEST(EngineThreads, ALostSensorDoesNotSlowTheOtherThread) {
    QTemporaryDir dir;
    std::unique_ptr<sim::PtyServer> sensors[2];
    std::string devices[2];
    for (int i : {0, 1}) {
        sim::PtyServer::Options options;
        options.lineRate = true;
        options.linkPath = dir.filePath(i == 0 ? "good" : "lost").toStdString();
        devices[i] = options.linkPath;
        sensors[i] = std::make_unique<sim::PtyServer>(sim::Sensor(i + 1), options);
    }
    stopping = false;
    Polled polledBy[2];
    std::unique_ptr<QThread> threads[2];
    for (int i : {0, 1}) {
        threads[i].reset(QThread::create([&, i] { polledBy[i] = PollInThisThread(devices[i]); }));
        threads[i]->start();
    }
    const bool polling = sensors[0]->WaitRequests(5, 5.0) && sensors[1]->WaitRequests(5, 5.0);
    size_t during = 0; // requests the good sensor got while the other was lost
    const double seconds = 3.0;
    if (polling) {
        sensors[1]->SetPlugged(false);
        const size_t before = sensors[0]->Requests().size();
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        during = sensors[0]->Requests().size() - before;
    }
    stopping = true;
    for (const auto &thread : threads)
        ASSERT_TRUE(thread->wait(5000));
    ASSERT_TRUE(polling);

    EXPECT_GE(static_cast<double>(during), 0.8 * LineRate * seconds)
        << "the good one kept its rate";
    EXPECT_GE(polledBy[0].measured, static_cast<int>(during));
    EXPECT_EQ(polledBy[0].attempts, 0);
    EXPECT_GE(polledBy[1].attempts, 1) << "the lost one waited to reconnect";
}

} // namespace

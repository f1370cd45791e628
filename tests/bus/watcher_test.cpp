// Watching a sensor on the bus: its readings in order with their values and
// times, its state, and a broker that is not there told as such.
#include "tests/bus/bus_fixture.h"

#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace varnik::bus;
using namespace testenv;

namespace {

struct Watched {
    std::mutex mutex;
    std::vector<BusReading> readings;
    std::vector<BusState> states;
    long long gaps = 0;
    std::string connection;
};

WatchHooks Hooks(Watched &w) {
    return {.readings =
                [&w](const std::vector<BusReading> &r) {
                    std::lock_guard lock(w.mutex);
                    w.readings.insert(w.readings.end(), r.begin(), r.end());
                },
            .gap =
                [&w](long long missed) {
                    std::lock_guard lock(w.mutex);
                    w.gaps += missed;
                },
            .state =
                [&w](const BusState &s) {
                    std::lock_guard lock(w.mutex);
                    w.states.push_back(s);
                },
            .connection =
                [&w](bool, const std::string &text) {
                    std::lock_guard lock(w.mutex);
                    w.connection = text;
                }};
}

bool Within(double seconds, const std::function<bool()> &done) {
    for (int i = 0; i < seconds * 50 && !done(); ++i)
        QThread::msleep(20);
    return done();
}

TEST(Watcher, SeesTheReadingsInOrderAndTheState) {
    QTemporaryDir dir;
    Broker broker;
    ASSERT_TRUE(broker.Start());
    Watched w;
    Watcher watcher(broker.Access(), TopicRoot("test", "line1"), Hooks(w));
    std::string error;
    ASSERT_TRUE(watcher.Start(&error)) << error;
    ASSERT_TRUE(Within(10, [&] {
        std::lock_guard lock(w.mutex);
        return w.connection.starts_with("connected");
    }));
    Publisher publisher(TestPublisher(broker, dir.filePath("spool").toStdString()),
                        [](auto &, auto &) {});
    ASSERT_TRUE(publisher.Start("VARNIK TEST", "/dev/ttyTEST", &error)) << error;
    const Clock::time_point first = std::chrono::floor<std::chrono::milliseconds>(Clock::now());
    for (uint16_t i = 0; i < 20; ++i) {
        publisher.Reading({first + std::chrono::milliseconds(100 * i), {i, 2, 3, 4, 5, 6, 3}});
        QThread::msleep(50);
    }
    publisher.Stop();
    ASSERT_TRUE(Within(10, [&] {
        std::lock_guard lock(w.mutex);
        return w.readings.size() == 20;
    }));
    watcher.Stop();
    for (uint16_t i = 0; i < 20; ++i) {
        EXPECT_EQ(w.readings[i].values[0], i);
        EXPECT_EQ(w.readings[i].when, first + std::chrono::milliseconds(100 * i));
    }
    EXPECT_EQ(w.gaps, 0);
    ASSERT_FALSE(w.states.empty());
    EXPECT_EQ(w.states.front().ident, "VARNIK TEST");
    EXPECT_FALSE(w.states.back().online);
}

TEST(Watcher, TellsABrokerItCannotReach) {
    Broker broker;
    ASSERT_TRUE(broker.Start());
    broker.Stop();
    Watched w;
    Watcher watcher(broker.Access(), TopicRoot("test", "line1"), Hooks(w));
    std::string error;
    ASSERT_TRUE(watcher.Start(&error)) << error;
    EXPECT_TRUE(Within(10, [&] {
        std::lock_guard lock(w.mutex);
        return w.connection.starts_with("cannot reach the broker mqtt://127.0.0.1:");
    }));
    watcher.Stop();
}

} // namespace

// Watching a sensor on the bus: its readings in order with their values and
// times, its state, a broker that is not there told as such, and messages
// that must not blind it: a wild seq, a new epoch, one far too large.
#include "tests/bus/bus_fixture.h"

#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace varnik::bus;
using namespace testenv;

namespace {

// Runs a real watcher against a local broker and checks what it tells its hooks. Those hooks write
// everything into one Watched record under its mutex, while the test thread polls the same record
// through Within until a condition holds or time runs out. Messages come either from a real
// publisher or, for malformed and hand-made ones, from Send. The watcher has to be connected
// before anything is sent, and the record must outlive the watcher, so it is declared first.
struct Watched {
    std::mutex mutex;
    std::vector<BusReading> readings;
    std::vector<BusState> states;
    long long gaps = 0;
    WatchCounts counts;
    std::string connection;
};

WatchHooks Hooks(Watched &w) {
    return {.readings =
                [&w](const std::vector<BusReading> &r) {
                    std::lock_guard lock(w.mutex);
                    w.readings.insert(w.readings.end(), r.begin(), r.end());
                },
            .gap =
                [&w] {
                    std::lock_guard lock(w.mutex);
                    ++w.gaps;
                },
            .counts =
                [&w](const WatchCounts &c) {
                    std::lock_guard lock(w.mutex);
                    // A report replaces the one before it, so the tests compare running totals and
                    // not sums of reports.
                    w.counts = c;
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

// Polls every 20 ms, so 10 seconds makes up to 500 rounds. done() runs once more after the loop,
// which catches a condition met during the last sleep; it is therefore called again after success
// and must stay true without side effects.
bool Within(double seconds, const std::function<bool()> &done) {
    for (int i = 0; i < seconds * 50 && !done(); ++i)
        QThread::msleep(20);
    return done();
}

// Starts the watcher and waits for its connection.
bool Connected(Watcher &watcher, Watched &w) {
    std::string error;
    return watcher.Start(&error) && Within(10, [&] {
               std::lock_guard lock(w.mutex);
               // Only the start of the text is compared, so whatever follows the word may vary.
               return w.connection.starts_with("connected");
           });
}

TEST(Watcher, SeesTheReadingsInOrderAndTheState) {
    QTemporaryDir dir;
    Broker broker;
    ASSERT_TRUE(broker.Start());
    Watched w;
    Watcher watcher(broker.Access(), TopicRoot("test", "line1"), Hooks(w));
    ASSERT_TRUE(Connected(watcher, w));
    Publisher publisher(TestPublisher(broker, dir.filePath("spool").toStdString()),
                        [](auto &, auto &) {});
    std::string error;
    ASSERT_TRUE(publisher.Start("/dev/ttyTEST", &error)) << error;
    publisher.Online("VARNIK TEST");
    // Cut to whole milliseconds because the times are compared for equality below, and the
    // payload's time text carries three decimals.
    const Clock::time_point first = std::chrono::floor<std::chrono::milliseconds>(Clock::now());
    for (uint16_t i = 0; i < 20; ++i) {
        // The stamps are 100 ms apart but the sends only about 50 ms, so reading 3 carries first +
        // 300 ms although it leaves after some 150 ms. A watcher that used arrival times would
        // fail.
        publisher.Reading({first + std::chrono::milliseconds(100 * i), {i, 2, 3, 4, 5, 6, 3}});
        QThread::msleep(50);
    }
    publisher.Stop();
    ASSERT_TRUE(Within(10, [&] {
        std::lock_guard lock(w.mutex);
        return w.readings.size() == 20;
    }));
    // The checks below read w without its lock, so the watcher has to be stopped first.
    watcher.Stop();
    for (uint16_t i = 0; i < 20; ++i) {
        EXPECT_EQ(w.readings[i].values[0], i);
        EXPECT_EQ(w.readings[i].when, first + std::chrono::milliseconds(100 * i));
    }
    EXPECT_EQ(w.gaps, 0);
    ASSERT_FALSE(w.states.empty());
    EXPECT_EQ(w.states.front().ident, "VARNIK TEST");
    EXPECT_EQ(w.states.back().state, SensorState::Offline);
    // An orderly stop is told as Offline without the will mark, which is what separates it from a
    // monitor that died.
    EXPECT_FALSE(w.states.back().will);
}

// Sends raw payloads on the sensor's readings topic (or another), each QoS 1.
void Send(const Broker &broker, const std::vector<std::string> &payloads,
          const std::string &topic = "/readings") {
    mqtt::async_client client(ServerUri(broker.Access().url), "raw-sender");
    client.connect()->wait();
    // Waiting for each QoS 1 publish before the next keeps the payloads in order. They are not
    // retained, so a watcher that subscribes later never sees them.
    for (const std::string &payload : payloads)
        client.publish(TopicRoot("test", "line1") + topic, payload, 1, false)->wait();
    client.disconnect()->wait();
}

// A broker that shuts down sends the monitor's last will before it closes
// the viewer's connection: that is the broker lost, not the monitor dead.
// A will while the broker stays is told, after a grace of two seconds.
TEST(Watcher, ABrokerThatStopsIsNotAMonitorThatDied) {
    QTemporaryDir dir;
    Broker broker;
    ASSERT_TRUE(broker.Start());
    Watched w;
    Watcher watcher(broker.Access(), TopicRoot("test", "line1"), Hooks(w));
    ASSERT_TRUE(Connected(watcher, w));
    Publisher publisher(TestPublisher(broker, dir.filePath("spool").toStdString()),
                        [](auto &, auto &) {});
    std::string error;
    ASSERT_TRUE(publisher.Start("/dev/ttyTEST", &error)) << error;
    publisher.Online("VARNIK TEST");
    auto states = [&] {
        // Returns a copy made under the lock, so the callers can walk it while hooks go on adding.
        std::lock_guard lock(w.mutex);
        return w.states;
    };
    ASSERT_TRUE(Within(10, [&] { return !states().empty(); }));
    broker.Stop();
    // Longer than the two seconds of grace, so a will wrongly held back as a death would have been
    // told by now.
    QThread::msleep(3000);
    for (const BusState &s : states())
        EXPECT_FALSE(s.will) << "the broker's shutdown told as the monitor dead";
    // Stopped before the broker returns, so that this publisher does not reconnect and add states
    // to the count taken below.
    publisher.Stop();

    ASSERT_TRUE(broker.Restart());
    ASSERT_TRUE(Within(10, [&] {
        std::lock_guard lock(w.mutex);
        return w.connection.starts_with("connected");
    }));
    const size_t before = states().size();
    BusState will{SensorState::Offline, "VARNIK TEST", "/dev/ttyTEST", std::nullopt, "", true};
    // An ordinary message with the will mark set, from a client that disconnects properly; the
    // broker stays up throughout.
    Send(broker, {StatePayload({.epoch = 7, .seq = 1}, will)}, "/state");
    QThread::msleep(1000);
    EXPECT_EQ(states().size(), before) << "told before its grace";
    ASSERT_TRUE(Within(5, [&] { return states().size() > before; }));
    EXPECT_TRUE(states().back().will);
    watcher.Stop();
}

// seq is passed as text so that a test can write numbers that are negative or beyond a signed
// 64-bit integer.
std::string Readings(uint64_t epoch, const std::string &seq, uint16_t value) {
    return "{\"epoch\":" + std::to_string(epoch) + ",\"seq\":" + seq +
           ",\"readings\":[[\"2024-03-05T13:07:09.125Z\"," + std::to_string(value) +
           ",2,3,4,5,6,3]]}";
}

TEST(Watcher, NoMessageBlindsIt) {
    Broker broker;
    ASSERT_TRUE(broker.Start());
    Watched w;
    Watcher watcher(broker.Access(), TopicRoot("test", "line1"), Hooks(w));
    ASSERT_TRUE(Connected(watcher, w));
    QThread::msleep(300); // subscribed
    // The value 99 marks messages that must not get through; the accepted ones carry 1 to 7 in
    // order.
    Send(broker, {Readings(7, "1", 1), Readings(7, "2", 2),
                  Readings(7, "10000000000000000000", 99),   // no seq: refused
                  Readings(7, "-5", 99),                     // no seq: refused
                  Readings(7, "1125899906842624", 3),        // wild: taken, counts nothing
                  Readings(7, "3", 4), Readings(7, "3", 99), // a repeat, left out
                  Readings(7, "5", 5),                       // one missed
                  std::string(2 << 20, ' '),                 // too large: refused unread
                  Readings(8, "2", 6),                       // a new epoch, its first missed
                  Readings(8, "3", 7)});
    // Readings and counts arrive through separate hooks, so both are awaited. The three refused
    // are the two bad seqs and the 2 MiB payload. With >= a stray 99 does not stall the wait but
    // shows up in the comparison below.
    ASSERT_TRUE(Within(10,
                       [&] {
                           std::lock_guard lock(w.mutex);
                           return w.readings.size() >= 7 && w.counts.refused == 3;
                       }))
        << w.readings.size() << " readings, " << w.counts.refused << " refused";
    watcher.Stop();
    std::vector<uint16_t> values;
    for (const BusReading &r : w.readings)
        values.push_back(r.values[0]);
    EXPECT_EQ(values, (std::vector<uint16_t>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(w.counts.missed, 1);
    EXPECT_EQ(w.counts.repeated, 1);
    EXPECT_EQ(w.gaps, 1);
}

TEST(Watcher, TellsABrokerItCannotReach) {
    Broker broker;
    ASSERT_TRUE(broker.Start());
    // Started and stopped again so that Access() gives an address where this broker no longer
    // listens.
    broker.Stop();
    Watched w;
    Watcher watcher(broker.Access(), TopicRoot("test", "line1"), Hooks(w));
    std::string error;
    // Start succeeds even without a broker; the failure is told through the connection hook.
    ASSERT_TRUE(watcher.Start(&error)) << error;
    EXPECT_TRUE(Within(10, [&] {
        std::lock_guard lock(w.mutex);
        return w.connection.starts_with("cannot reach the broker mqtt://127.0.0.1:");
    }));
    watcher.Stop();
}

} // namespace

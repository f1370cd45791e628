// The publisher against a private mosquitto: what each topic carries, the
// retained state and parameters, TLS, a wrong password, an ACL, a broker
// that goes away for 20 s, a spool that fills, a restart that sends what
// was kept.
#include "tests/bus/bus_fixture.h"

#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace varnik::bus;
using namespace testenv;
using namespace std::chrono;

namespace {

// Gives each test a broker, a spool path in a temporary folder and a list of what its publishers
// reported. The publishers' callback holds a pointer to the fixture, so a publisher must not
// outlive it; the tests keep them in local variables, which end before the fixture does. A
// publisher may report from another thread, hence the mutex around `reports`.
class PublisherTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Starts a publisher of `options`, its reports kept and, as the
    // monitor's event log does, published as its events.
    std::unique_ptr<Publisher> Begin(PublisherOptions options) {
        // The callback needs the publisher, which does not exist yet when the callback is made.
        // This shared slot is filled once the constructor has returned, so a report made inside
        // the constructor would find a null pointer; Start comes after the slot is set.
        auto self = std::make_shared<Publisher *>(nullptr);
        auto publisher = std::make_unique<Publisher>(
            std::move(options), [this, self](const std::string &event, const std::string &detail) {
                {
                    // The lock covers the list alone and is let go before Event is called. An
                    // event that cannot be kept leads to a report of its own, and if that came
                    // back here on the same thread with the mutex held, it would wait for itself.
                    std::lock_guard lock(mutex);
                    reports.push_back(event + ": " + detail);
                }
                (*self)->Event(Clock::now(), event, detail);
            });
        *self = publisher.get();
        std::string error;
        EXPECT_TRUE(publisher->Start("/dev/ttyTEST", &error)) << error;
        publisher->Online("VARNIK TEST");
        return publisher;
    }
    // Readings at 10 a second for `seconds`, or `perTick` times as many.
    static void Feed(Publisher &publisher, double seconds, uint16_t first = 0, int perTick = 1) {
        // The tests count on whole ticks: 2.5 s gives 25 and 0.5 s gives 5. The first value goes
        // up by one each tick from `first`, and all readings of one tick share it.
        for (int i = 0; i < seconds * 10; ++i) {
            for (int n = 0; n < perTick; ++n)
                publisher.Reading(
                    {Clock::now(), {static_cast<uint16_t>(first + i), 2, 3, 4, 5, 6, 3}});
            QThread::msleep(100);
        }
    }
    // Whether a report began so within `seconds`.
    bool ReportedWithin(const std::string &start, double seconds) {
        const auto until = steady_clock::now() + duration<double>(seconds);
        while (!Reported(start) && steady_clock::now() < until)
            QThread::msleep(20);
        // Looks once more after the deadline, so a report that came during the last sleep still
        // counts.
        return Reported(start);
    }
    bool Reported(const std::string &start) {
        std::lock_guard lock(mutex);
        return std::any_of(reports.begin(), reports.end(),
                           [&](const std::string &r) { return r.starts_with(start); });
    }

    QTemporaryDir dir;
    // Made from `dir`, which therefore has to be declared before it.
    std::string spool = dir.filePath("spool").toStdString();
    Broker broker;
    std::mutex mutex;
    std::vector<std::string> reports;
};

// Counts rows and not messages, because how many readings share a message depends on the timing of
// the batches.
size_t ReadingsIn(const std::vector<Received> &messages) {
    size_t n = 0;
    for (const Received &m : messages)
        if (m.topic.ends_with("/readings")) n += m.Json()["readings"].toArray().size();
    return n;
}

// Takes one publisher through online, lost, online again and the end, and compares what each topic
// carried. The collector must be subscribed before the publisher begins, since a message that is
// not retained is not sent to those who come later. The second collector, at the end, sees just
// what the broker retained.
TEST_F(PublisherTest, EachTopicCarriesItsMessagesAndTheStateGoesOfflineAtTheEnd) {
    ASSERT_TRUE(broker.Start());
    Collector all(broker.Access(), "varnik/v1/test/line1/#");
    ASSERT_TRUE(all.WaitFor([&](auto &) { return all.Subscribed(); }));
    PublisherOptions options = TestPublisher(broker, spool);
    options.statsPeriod = milliseconds(1000);
    auto publisher = Begin(options);
    ASSERT_TRUE(all.WaitFor([](auto &m) { return !m.empty(); })) << "online";
    const std::vector<uint16_t> words(90, 7);
    publisher->Parameters(Clock::now(), "VARNIK TEST", words, {28, 29});
    publisher->Event(Clock::now(), "lost", "no reply within 2.0 s");
    Feed(*publisher, 2.5);
    // Dated two seconds back, as a monitor notices a loss after its timeout. With the 1.5 s sleep
    // below, about 3.5 s are lost, hence the bound of 3.0 on lost_today_s.
    const Clock::time_point lostAt = Clock::now() - seconds(2);
    publisher->Lost(lostAt, "no reply within 2.0 s");
    auto states = [](size_t n) {
        return [n](const std::vector<Received> &m) {
            return std::count_if(m.begin(), m.end(), [](const Received &r) {
                       return r.topic.ends_with("/state");
                   }) == static_cast<long>(n);
        };
    };
    ASSERT_TRUE(all.WaitFor(states(2)));
    QThread::msleep(1500);
    publisher->Online("VARNIK TEST");
    // Each state is awaited before the next is caused. The spool keeps a single waiting state and
    // replaces it by a newer one, so without these waits a state could be overtaken and the four
    // expected below would not all arrive.
    ASSERT_TRUE(all.WaitFor(states(3)));
    publisher->Stop();
    ASSERT_TRUE(all.WaitFor([](auto &m) { return ReadingsIn(m) == 25; }));

    const auto state = all.On("/state");
    ASSERT_EQ(state.size(), 4u);
    EXPECT_EQ(state[0].Json()["state"].toString(), "online");
    EXPECT_EQ(state[0].Json()["ident"].toString(), "VARNIK TEST");
    EXPECT_EQ(state[0].Json()["port"].toString(), "/dev/ttyTEST");
    EXPECT_EQ(state[1].Json()["state"].toString(), "lost");
    EXPECT_EQ(state[1].Json()["since"].toString().toStdString(), UtcText(lostAt));
    EXPECT_EQ(state[1].Json()["detail"].toString(), "no reply within 2.0 s");
    EXPECT_EQ(state[2].Json()["state"].toString(), "online");
    EXPECT_EQ(state[3].Json()["state"].toString(), "offline");
    for (const Received &r : all.On(""))
        EXPECT_TRUE(r.Json()["epoch"].toInteger() > 0)
            << "every message has its epoch: " << r.payload;
    const auto health = all.On("/health");
    ASSERT_GE(health.size(), 3u);
    const QJsonObject second = health[1].Json();
    double most = 0;
    // Some health messages cover a time with few or no readings, so the highest rate is checked
    // and not that of a particular message.
    for (const Received &h : health)
        most = std::max(most, h.Json()["rows_per_s"].toDouble());
    EXPECT_GT(most, 7) << "a whole second of readings at 10 a second";
    EXPECT_TRUE(second["last_reading"].isString());
    EXPECT_GT(second["spool_bound"].toInteger(), 0);
    EXPECT_EQ(second["dropped"].toInteger(), 0);
    EXPECT_GE(health.back().Json()["lost_today_s"].toDouble(), 3.0) << health.back().payload;
    const auto readings = all.Seqs("/readings");
    // 2.5 s in batches of 200 ms make about 12 messages; 10 leaves room for uneven timing.
    EXPECT_GE(readings.size(), 10u) << "a message each 200 ms batch";
    EXPECT_TRUE(NoHole(readings));
    EXPECT_EQ(readings.front(), 1u);
    const auto parameters = all.On("/parameters");
    ASSERT_EQ(parameters.size(), 1u);
    EXPECT_EQ(parameters[0].Json()["words"].toArray().size(), 90);
    EXPECT_EQ(parameters[0].Json()["changed"].toArray(), QJsonArray({28, 29}));
    const auto events = all.On("/events");
    ASSERT_TRUE(std::any_of(events.begin(), events.end(), [](const Received &e) {
        return e.Json()["event"] == "lost" && e.Json()["detail"] == "no reply within 2.0 s";
    }));
    const auto stats = all.On("/stats");
    ASSERT_GE(stats.size(), 2u);
    long long counted = 0;
    for (const Received &s : stats)
        counted += s.Json()["count"].toInteger();
    EXPECT_EQ(counted, 25) << "every reading in one minute's stats";
    EXPECT_TRUE(Reported("bus: connected to mqtt://127.0.0.1:"));

    // A consumer that comes later finds the last state and parameters kept.
    Collector late(broker.Access(), "varnik/v1/test/line1/#");
    // Two messages are all that is retained after the whole run: the last state and the
    // parameters.
    ASSERT_TRUE(late.WaitFor([](auto &m) { return m.size() == 2; }));
    EXPECT_EQ(late.On("/state").at(0).Json()["state"].toString(), "offline");
    EXPECT_EQ(late.On("/parameters").size(), 1u);
}

TEST_F(PublisherTest, ABrokerAway20SecondsLosesNothing) {
    ASSERT_TRUE(broker.Start());
    Collector readings(broker.Access(), "varnik/v1/test/line1/readings", "outage-subscriber");
    ASSERT_TRUE(readings.WaitFor([&](auto &) { return readings.Subscribed(); }));
    auto publisher = Begin(TestPublisher(broker, spool));
    // Without this wait the broker could be gone before the first connection, and there would be
    // no lost connection to report.
    ASSERT_TRUE(ReportedWithin("bus: connected", 10));
    Feed(*publisher, 2);
    broker.Stop();
    // The first values run on through the three feeds, 0 to 19, 20 to 219 and 220 to 239, which
    // makes the 240 readings awaited below.
    Feed(*publisher, 20, 20);
    ASSERT_TRUE(broker.Restart());
    Feed(*publisher, 2, 220);
    publisher->Stop(seconds(10));
    // At least 240 and not exactly: a message the broker passed on but did not confirm before it
    // stopped may be sent a second time.
    ASSERT_TRUE(readings.WaitFor([](auto &m) { return ReadingsIn(m) >= 240; }, 20))
        << ReadingsIn(readings.On("/readings")) << " readings came";
    EXPECT_TRUE(NoHole(readings.Seqs("/readings")));
    EXPECT_EQ(readings.Seqs("/readings").front(), 1u);
    EXPECT_TRUE(Reported("bus: lost the broker"));
}

// The broker runs first just so that the subscription is made, and is stopped before the publisher
// begins. The first ten readings can therefore reach the collector by one way alone, through the
// spool folder and the second publisher.
TEST_F(PublisherTest, WhatTheBrokerDidNotTakeIsSentAfterARestart) {
    ASSERT_TRUE(broker.Start());
    Collector readings(broker.Access(), "varnik/v1/test/line1/readings", "restart-subscriber");
    ASSERT_TRUE(readings.WaitFor([&](auto &) { return readings.Subscribed(); }));
    broker.Stop();
    auto publisher = Begin(TestPublisher(broker, spool));
    Feed(*publisher, 1);
    publisher->Stop(milliseconds(0));
    EXPECT_GT(publisher->Waiting(), 0u);
    // The old publisher has to be gone before the new one opens the same spool. Assigning alone
    // would not do: Begin runs to its end before the old one is destroyed.
    publisher.reset();
    ASSERT_TRUE(broker.Restart());
    publisher = Begin(TestPublisher(broker, spool));
    Feed(*publisher, 1, 10);
    publisher->Stop();
    ASSERT_TRUE(readings.WaitFor([](auto &m) { return ReadingsIn(m) == 20; }));
    const auto seqs = readings.Seqs("/readings");
    EXPECT_TRUE(NoHole(seqs));
    EXPECT_EQ(seqs.front(), 1u) << "numbers went on across the restart";
}

TEST_F(PublisherTest, AFullSpoolDropsTheOldestReadingsAndSaysHowMany) {
    ASSERT_TRUE(broker.Start());
    Collector all(broker.Access(), "varnik/v1/test/line1/#", "full-subscriber");
    ASSERT_TRUE(all.WaitFor([&](auto &) { return all.Subscribed(); }));
    broker.Stop();
    PublisherOptions options = TestPublisher(broker, spool);
    // 65536 bytes, which is the 0.0625 MB named in the report below.
    options.bufferBytes = 64 << 10;
    auto publisher = Begin(options);
    // 30 ticks of 100 readings make 3000, far more than the spool can hold with the broker away.
    Feed(*publisher, 3, 0, 100);
    EXPECT_TRUE(Reported("dropped: spool of 0.0625 MB full: the oldest readings go first"));
    ASSERT_TRUE(broker.Restart());
    auto told = [](const std::vector<Received> &m) {
        return std::find_if(m.begin(), m.end(), [](const Received &r) {
            return r.Json()["detail"].toString().contains("was full");
        });
    };
    ASSERT_TRUE(all.WaitFor([&](auto &m) { return told(m) != m.end(); }, 15));
    publisher->Stop();
    const QString detail = told(all.On("/events"))->Json()["detail"].toString();
    // The count is the word before the first "readings", and the last number is the final word
    // without its closing character. From "700 readings dropped (readings messages 1 to 9)" come
    // 700 and 9. "(readings" with its bracket is another word, so indexOf does not stop at it.
    const QStringList words = detail.split(' ');
    ASSERT_TRUE(detail.contains(" readings dropped (readings messages 1 to "))
        << qPrintable(detail);
    // Every reading either came or is counted as dropped, and the messages
    // that came follow the dropped ones without a hole.
    const int dropped = words[words.indexOf("readings") - 1].toInt();
    const int lastDropped = words.last().chopped(1).toInt();
    ASSERT_TRUE(all.WaitFor([&](auto &m) { return ReadingsIn(m) + dropped == 3000; }))
        << ReadingsIn(all.On("")) << " came, " << dropped << " dropped";
    const auto seqs = all.Seqs("/readings");
    EXPECT_EQ(seqs.front(), lastDropped + 1u);
    EXPECT_TRUE(NoHole(seqs));
}

// A spool that cannot write is told once, by its error's name, however many
// messages (the report's own event among them) fail meanwhile; once it
// writes again it says how many were lost.
TEST_F(PublisherTest, ASpoolThatCannotWriteIsToldOnceAndItsEndSaysWhatWasLost) {
    // No broker: nothing leaves the spool.
    auto publisher = Begin(TestPublisher(broker, spool));
    // Writing past the file size limit raises SIGXFSZ, which ends the process by default. Ignored,
    // it lets the write fail with EFBIG, and that is what the spool has to report.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit was{};
    getrlimit(RLIMIT_FSIZE, &was);
    rlimit small = was;
    // Just the soft limit is lowered. The hard limit stays as it was, since a process without
    // privileges could not raise it again. The limit holds for the whole process, so it is put
    // back as soon as the feed is over.
    small.rlim_cur = 0; // every append to a file fails with EFBIG
    setrlimit(RLIMIT_FSIZE, &small);
    Feed(*publisher, 2);
    setrlimit(RLIMIT_FSIZE, &was);
    Feed(*publisher, 0.5); // the spool hears that it writes again at its next message
    ASSERT_TRUE(ReportedWithin("write-failed: the spool ", 5));
    std::vector<std::string> told;
    {
        std::lock_guard lock(mutex);
        told = reports;
    }
    auto count = [&](const std::string &part) {
        return std::count_if(told.begin(), told.end(), [&](const std::string &r) {
            return r.find(part) != std::string::npos;
        });
    };
    // Two seconds of readings make many failing writes, and the report is itself published as an
    // event that fails too; all this must give one report.
    EXPECT_EQ(count("cannot keep"), 1);
    EXPECT_EQ(count("write-failed: cannot keep a "), 1)
        << "a write that fails for no want of space";
    EXPECT_EQ(count("File too large (EFBIG)"), 1);
    EXPECT_EQ(count("keeps messages again; "), 1);
}

TEST_F(PublisherTest, AWrongPasswordIsRefusedWithAClearMessage) {
    Broker::Options users;
    users.users = {{"line1", "right"}};
    ASSERT_TRUE(broker.Start(users));
    PublisherOptions options = TestPublisher(broker, spool);
    options.access.user = "line1";
    options.access.passwordFile = broker.PasswordFile("wrong");
    auto publisher = Begin(options);
    ASSERT_TRUE(ReportedWithin("bus: the broker", 10));
    EXPECT_TRUE(Reported("bus: the broker mqtt://127.0.0.1:" + std::to_string(broker.port) +
                         " refused user \"line1\": wrong user name or password"))
        << (reports.empty() ? "" : reports.back());
    // The report has the word "wrong" in its own text, so the password is searched for together
    // with a line end after it.
    for (const std::string &r : reports)
        EXPECT_EQ(r.find("wrong\n"), std::string::npos);
}

// Both publishers log in as line1, but the second publishes under the name line2, where the ACL
// gives that user no right to write. The user desk may read everything under varnik/v1 and so
// would see a message that got through. Each publisher has a spool folder of its own, while their
// reports go into one list.
TEST_F(PublisherTest, TheAclLetsALinePcWriteOnlyUnderItsOwnPrefix) {
    Broker::Options acl;
    acl.users = {{"line1", "one"}, {"desk", "desk"}};
    acl.acl = "user line1\ntopic write varnik/v1/test/line1/#\n"
              "user desk\ntopic read varnik/v1/#\n";
    ASSERT_TRUE(broker.Start(acl));
    BusAccess desk = broker.Access();
    desk.user = "desk";
    desk.passwordFile = broker.PasswordFile("desk");
    Collector all(desk, "varnik/v1/#");
    ASSERT_TRUE(all.WaitFor([&](auto &) { return all.Subscribed(); }));
    std::vector<std::unique_ptr<Publisher>> publishers;
    for (const char *name : {"line1", "line2"}) {
        PublisherOptions options = TestPublisher(broker, spool + name, name);
        options.access.user = "line1";
        options.access.passwordFile = broker.PasswordFile("one");
        publishers.push_back(Begin(options));
        Feed(*publishers.back(), 0.5);
    }
    for (auto &publisher : publishers)
        publisher->Stop();
    ASSERT_TRUE(all.WaitFor([](auto &m) { return ReadingsIn(m) == 5; }));
    // The five readings of line1 are in by now; the pause gives a message of line2 time to arrive
    // if the broker let one through.
    QThread::msleep(500);
    for (const Received &m : all.On(""))
        EXPECT_TRUE(m.topic.starts_with("varnik/v1/test/line1/")) << m.topic;
    // The broker's refusal is heard, naming the topic, not taken for a delivery.
    EXPECT_TRUE(Reported("bus: the broker refused a message on varnik/v1/test/line2/"));
    EXPECT_TRUE(Reported("bus: the broker refused a message on varnik/v1/test/line2/state: not "
                         "authorized"));
    EXPECT_FALSE(Reported("bus: the broker refused a message on varnik/v1/test/line1/"));
}

TEST_F(PublisherTest, TlsWithACaAndAClientCertificate) {
    Broker::Options tls;
    tls.tls = tls.clientCerts = true;
    ASSERT_TRUE(broker.Start(tls));
    BusAccess access = broker.Access();
    access.certFile = broker.ClientCert();
    access.keyFile = broker.ClientKey();
    Collector all(access, "varnik/v1/test/line1/readings");
    ASSERT_TRUE(all.WaitFor([&](auto &) { return all.Subscribed(); })) << all.Status();
    PublisherOptions options = TestPublisher(broker, spool);
    options.access = access;
    auto publisher = Begin(options);
    Feed(*publisher, 0.5);
    publisher->Stop();
    ASSERT_TRUE(all.WaitFor([](auto &m) { return ReadingsIn(m) == 5; })) << all.Status();

    // A CA that did not sign the broker's certificate: no connection, and why.
    access.caFile = broker.OtherCa();
    // Just the CA differs from the access that worked above, so the client's certificate cannot be
    // the cause of the failure.
    Collector refused(access, "varnik/#");
    // No subscription will come about here, so the wait is for a status text instead.
    ASSERT_TRUE(refused.WaitFor([&](auto &) { return !refused.Status().empty(); }));
    EXPECT_TRUE(refused.Status().starts_with("no TLS connection with mqtts://127.0.0.1:"))
        << refused.Status();
}

} // namespace

// The parts of the bus that need no broker: URLs, the password file, the
// payloads, the minute's statistics and the spool.
#include "bus/access.h"
#include "bus/minute_stats.h"
#include "bus/payloads.h"
#include "bus/spool.h"
#include "bus/url.h"

#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace varnik::bus;
using namespace std::chrono;

namespace {

TEST(BusUrl, ReadsSchemeHostPortAndTopic) {
    struct Case {
        const char *text;
        bool ok, tls;
        const char *host;
        int port;
        const char *topic;
    } cases[] = {
        {"mqtt://broker", true, false, "broker", 1883, ""},
        {"mqtts://broker:9000", true, true, "broker", 9000, ""},
        {"mqtt://10.1.2.3:1884/varnik/v1/plant/line3/", true, false, "10.1.2.3", 1884,
         "varnik/v1/plant/line3"},
        {"mqtt://[::1]:1883/a", true, false, "::1", 1883, "a"},
        {"http://broker", false, false, "", 0, ""},
        {"mqtt://", false, false, "", 0, ""},
        {"mqtt://broker:0", false, false, "", 0, ""},
        {"mqtt://broker:70000", false, false, "", 0, ""},
        {"mqtt://broker:", false, false, "", 0, ""},
        {"mqtt://broker:12x", false, false, "", 0, ""},
        {"mqtt://broker/varnik/#", false, false, "", 0, ""},
    };
    for (const Case &c : cases) {
        BusUrl url;
        std::string error;
        ASSERT_EQ(ParseBusUrl(c.text, &url, &error), c.ok) << c.text << ": " << error;
        if (!c.ok) {
            EXPECT_NE(error.find("mqtt://host[:port]"), std::string::npos) << error;
            continue;
        }
        EXPECT_EQ(url.tls, c.tls) << c.text;
        EXPECT_EQ(url.host, c.host) << c.text;
        EXPECT_EQ(url.port, c.port) << c.text;
        EXPECT_EQ(url.topic, c.topic) << c.text;
    }
    BusUrl v6;
    std::string error;
    ASSERT_TRUE(ParseBusUrl("mqtts://[::1]", &v6, &error));
    EXPECT_EQ(ServerUri(v6), "ssl://[::1]:8883");
}

TEST(BusAccess, PasswordFileReadableByOthersIsRefusedAsSshDoes) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("secret").toStdString();
    std::ofstream(path) << "s3cret\nignored\n";
    std::string password, error;
    chmod(path.c_str(), 0644);
    EXPECT_FALSE(ReadPasswordFile(path, &password, &error));
    EXPECT_EQ(error, "the password file " + path +
                         " has mode 0644: others may read it; refused (chmod 600 " + path + ")");
    EXPECT_EQ(error.find("s3cret"), std::string::npos);
    chmod(path.c_str(), 0640);
    EXPECT_FALSE(ReadPasswordFile(path, &password, &error));
    chmod(path.c_str(), 0600);
    ASSERT_TRUE(ReadPasswordFile(path, &password, &error)) << error;
    EXPECT_EQ(password, "s3cret");
    EXPECT_FALSE(ReadPasswordFile(path + "-missing", &password, &error));
}

TEST(BusAccess, TlsFilesNeedTlsAndAPasswordAUser) {
    BusAccess access;
    std::string error;
    access.caFile = "/etc/hostname";
    EXPECT_FALSE(CheckAccess(access, &error));
    EXPECT_EQ(error, "TLS files need an mqtts:// URL");
    access.url.tls = true;
    EXPECT_TRUE(CheckAccess(access, &error)) << error;
    access.passwordFile = "/etc/hostname";
    EXPECT_FALSE(CheckAccess(access, &error));
    access.user = "line1";
    access.caFile = "/nonexistent/ca.crt";
    EXPECT_FALSE(CheckAccess(access, &error));
    EXPECT_EQ(error, "cannot read the CA file /nonexistent/ca.crt");
}

TEST(BusPayloads, ReadingsGoAndComeBackInUtcToTheMillisecond) {
    const Clock::time_point when = Clock::from_time_t(1709644029) + milliseconds(125);
    EXPECT_EQ(UtcText(when), "2024-03-05T13:07:09.125Z");
    const std::vector<BusReading> readings = {{when, {1200, 2100, 600, 1327, 2322, 1300, 3}},
                                              {when + milliseconds(100), {1, 2, 3, 4, 5, 6, 255}}};
    const std::string payload = ReadingsPayload(41, readings);
    EXPECT_EQ(payload, "{\"readings\":[[\"2024-03-05T13:07:09.125Z\",1200,2100,600,1327,2322,"
                       "1300,3],[\"2024-03-05T13:07:09.225Z\",1,2,3,4,5,6,255]],\"seq\":41}");
    const auto back = ParseReadingsPayload(payload);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->seq, 41u);
    ASSERT_EQ(back->readings.size(), 2u);
    EXPECT_EQ(back->readings[1].when, readings[1].when);
    EXPECT_EQ(back->readings[1].values, readings[1].values);
    for (const char *bad : {"", "[]", "{\"seq\":1}", "not json", "{\"seq\":\"x\",\"readings\":[]}"})
        EXPECT_FALSE(ParseReadingsPayload(bad)) << bad;
    // Rows that are no reading are left out, the others kept.
    const auto mixed = ParseReadingsPayload(
        "{\"seq\":2,\"readings\":[[\"2024-03-05T13:07:09.125Z\",1,2,3,4,5,6,70000],"
        "[\"2024-13-05T13:07:09.125Z\",1,2,3,4,5,6,7],[\"2024-03-05T13:07:09.125Z\",1,2,3,4,5,6,"
        "7],[1,2]]}");
    ASSERT_TRUE(mixed);
    EXPECT_EQ(mixed->readings.size(), 1u);
}

TEST(BusPayloads, StateAndEventsCarryTheirFields) {
    const Clock::time_point since = Clock::from_time_t(1709644029);
    const std::string state = StatePayload(3, {true, "VARNIK \"RGB\" V1.0", "/dev/ttyUSB0", since});
    const auto back = ParseStatePayload(state);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->online);
    EXPECT_EQ(back->ident, "VARNIK \"RGB\" V1.0");
    EXPECT_EQ(back->port, "/dev/ttyUSB0");
    EXPECT_EQ(back->since, since);
    EXPECT_EQ(EventPayload(7, since, "lost", "no reply"),
              "{\"detail\":\"no reply\",\"event\":\"lost\",\"seq\":7,\"time\":\"2024-03-05T13:07:"
              "09.000Z\"}");
}

TEST(MinuteStats, SumsChannelsColourSharesAndTheLongestRunOfNone) {
    MinuteStats stats;
    stats.Begin(Clock::from_time_t(0));
    const uint16_t colours[] = {3, 255, 255, 3, 255, 255, 255, 4};
    for (int i = 0; i < 8; ++i)
        stats.Add({static_cast<uint16_t>(100 + i), 7, 0, 0, 0, 0, colours[i]});
    const StatsSummary s = stats.Summary(Clock::from_time_t(60));
    EXPECT_EQ(s.count, 8);
    EXPECT_DOUBLE_EQ(s.channels[0].mean, 103.5);
    EXPECT_NEAR(s.channels[0].sd, 2.449490, 1e-6); // sample sd of 100..107
    EXPECT_EQ(s.channels[0].min, 100);
    EXPECT_EQ(s.channels[0].max, 107);
    EXPECT_EQ(s.channels[1].sd, 0);
    EXPECT_EQ(s.colours[3], 2);
    EXPECT_EQ(s.colours[4], 1);
    EXPECT_EQ(s.none, 5);
    EXPECT_EQ(s.longestNone, 3);
    const QString json = QString::fromStdString(StatsPayload(1, s));
    EXPECT_TRUE(json.contains("\"cno\":{\"3\":0.25,\"4\":0.125,\"none\":0.625}"))
        << qPrintable(json);
    EXPECT_TRUE(json.contains("\"longest_none\":3")) << qPrintable(json);
}

class SpoolTest : public ::testing::Test {
  protected:
    Spooled Put(Spool &spool, const std::string &topic, long long readings, size_t size,
                Dropped *dropped) {
        Spooled m{.topic = topic, .seq = spool.TakeSeq(topic), .readings = readings};
        EXPECT_EQ(spool.Put(m, std::string(size, 'x'), dropped), 0);
        return m;
    }
    QTemporaryDir dir;
    std::string folder = dir.filePath("spool").toStdString();
};

TEST_F(SpoolTest, KeepsMessagesAndNumbersAcrossARestart) {
    std::string error;
    Dropped dropped;
    {
        Spool spool;
        ASSERT_TRUE(spool.Open(folder, 1 << 20, &error)) << error;
        Put(spool, "readings", 10, 100, &dropped);
        Put(spool, "events", 0, 50, &dropped);
        Put(spool, "readings", 10, 100, &dropped);
        spool.Remove(spool.Waiting().front().order);
    }
    Spool again;
    ASSERT_TRUE(again.Open(folder, 1 << 20, &error)) << error;
    const auto waiting = again.Waiting();
    ASSERT_EQ(waiting.size(), 2u);
    EXPECT_EQ(waiting[0].topic, "events");
    EXPECT_EQ(waiting[1].seq, 2u);
    std::string payload;
    ASSERT_TRUE(again.Payload(waiting[1].order, &payload));
    EXPECT_EQ(payload, std::string(100, 'x'));
    EXPECT_EQ(again.TakeSeq("readings"), 3u);
    EXPECT_EQ(again.TakeSeq("stats"), 1u);
    EXPECT_EQ(dropped.messages, 0);
}

TEST_F(SpoolTest, PastItsBoundTheOldestReadingsGoFirst) {
    std::string error;
    Spool spool;
    ASSERT_TRUE(spool.Open(folder, 1000, &error)) << error;
    Dropped dropped;
    Put(spool, "events", 0, 100, &dropped);
    for (int i = 0; i < 4; ++i)
        Put(spool, "readings", 10, 200, &dropped);
    EXPECT_EQ(dropped.messages, 0);
    Put(spool, "readings", 10, 200, &dropped); // 1100 bytes and headers: the first readings go
    EXPECT_EQ(dropped.messages, 1);
    EXPECT_EQ(dropped.readings, 10);
    EXPECT_EQ(dropped.firstSeq, 1u);
    EXPECT_LE(spool.Bytes(), 1000u);
    EXPECT_EQ(spool.Waiting().front().topic, "events") << "the event stays";
    // A new state replaces the one waiting and goes first.
    Put(spool, "state", 0, 10, &dropped);
    Put(spool, "state", 0, 10, &dropped);
    const auto waiting = spool.Waiting();
    EXPECT_EQ(waiting.front().topic, "state");
    EXPECT_EQ(waiting.front().seq, 2u);
    EXPECT_EQ(std::count_if(waiting.begin(), waiting.end(),
                            [](const Spooled &m) { return m.topic == "state"; }),
              1);
}

} // namespace

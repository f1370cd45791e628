// The parts of the bus that need no broker: URLs, the password file, the
// payloads, the minute's statistics and the spool.
#include "bus/access.h"
#include "bus/minute_stats.h"
#include "bus/payloads.h"
#include "bus/spool.h"
#include "bus/url.h"

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace varnik::bus;
using namespace std::chrono;

namespace {

// A URL without a port gets 1883, or 8883 with TLS. The brackets of an IPv6 host and a slash at
// the end of the topic are dropped. A port must be a whole number from 1 to 65535, and a wildcard
// is refused here even at the end, where ResolveBoardAccess takes one.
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
            // Whatever was wrong with the URL, the error has to show the form that is wanted.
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
    // ServerUri puts back the brackets that parsing took off; without them the port could not be
    // told from the address.
    EXPECT_EQ(ServerUri(v6), "ssl://[::1]:8883");
}

// Goes through three modes of one file: readable by everyone, readable by the group, and readable
// by its owner alone, the one accepted. The password is the first line without its line end.
TEST(BusAccess, PasswordFileReadableByOthersIsRefusedAsSshDoes) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("secret").toStdString();
    std::ofstream(path) << "s3cret\nignored\n";
    std::string password, error;
    // The mode of a new file depends on the umask of whoever runs the test, so it is set outright
    // before each read.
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

// Each step mends the cause of the refusal before it and then brings in the next, so a failure has
// one possible reason. /etc/hostname merely serves as a file that can be read: CheckAccess accepts
// it as a CA file without it being a certificate.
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
    const std::string payload = ReadingsPayload({1709643000000, 41}, readings);
    // The whole text is compared, which also fixes the order of the keys (by name, not as written
    // in the code) and the three digits of milliseconds.
    EXPECT_EQ(payload, "{\"epoch\":1709643000000,\"readings\":[[\"2024-03-05T13:07:09.125Z\","
                       "1200,2100,600,1327,2322,1300,3],[\"2024-03-05T13:07:09.225Z\",1,2,3,4,5,"
                       "6,255]],\"seq\":41}");
    const auto back = ParseReadingsPayload(payload);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->stamp.seq, 41u);
    EXPECT_EQ(back->stamp.epoch, 1709643000000u);
    ASSERT_EQ(back->readings.size(), 2u);
    EXPECT_EQ(back->readings[1].when, readings[1].when);
    EXPECT_EQ(back->readings[1].values, readings[1].values);
    // No seq a consumer could count on: none, not a number, not whole,
    // below 1, or beyond what JSON numbers hold exactly.
    for (const char *bad : {"", "[]", "{\"seq\":1}", "not json", "{\"seq\":\"x\",\"readings\":[]}",
                            "{\"seq\":-3,\"readings\":[]}", "{\"seq\":0,\"readings\":[]}",
                            "{\"seq\":1e19,\"readings\":[]}", "{\"seq\":2.5,\"readings\":[]}",
                            "{\"seq\":2,\"epoch\":-1,\"readings\":[]}"})
        EXPECT_FALSE(ParseReadingsPayload(bad)) << bad;
    // A missing epoch is accepted and read as 0, unlike the epoch of -1 above, which makes the
    // whole message invalid.
    EXPECT_EQ(ParseReadingsPayload("{\"seq\":2,\"readings\":[]}")->stamp.epoch, 0u)
        << "a message without an epoch counts in epoch 0";
    // Larger than the bound: refused unread.
    const std::string huge =
        "{\"seq\":2,\"readings\":[],\"x\":\"" + std::string(MaxMessageBytes, 'x') + "\"}";
    // Apart from its length this message is well formed, with a seq and a list of readings, so the
    // size alone decides.
    EXPECT_FALSE(ParseReadingsPayload(huge));
    // Rows that are no reading are left out, the others kept.
    const auto mixed = ParseReadingsPayload(
        "{\"seq\":2,\"readings\":[[\"2024-03-05T13:07:09.125Z\",1,2,3,4,5,6,70000],"
        "[\"2024-13-05T13:07:09.125Z\",1,2,3,4,5,6,7],[\"2024-03-05T13:07:09.125Z\",1,2,3,4,5,6,"
        "7],[1,2]]}");
    ASSERT_TRUE(mixed);
    // Of the four rows the third stays. The first has 70000, too large for 16 bits, the second a
    // month 13, and the last has two fields instead of eight.
    EXPECT_EQ(mixed->readings.size(), 1u);
}

TEST(BusPayloads, StateAndEventsCarryTheirFields) {
    const Clock::time_point since = Clock::from_time_t(1709644029);
    const std::string state = StatePayload({5, 3}, {SensorState::Lost, "VARNIK \"RGB\" V1.0",
                                                    "/dev/ttyUSB0", since, "no reply", false});
    const auto back = ParseStatePayload(state);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->state.state, SensorState::Lost);
    EXPECT_EQ(back->state.ident, "VARNIK \"RGB\" V1.0");
    EXPECT_EQ(back->state.port, "/dev/ttyUSB0");
    EXPECT_EQ(back->state.since, since);
    EXPECT_EQ(back->state.detail, "no reply");
    EXPECT_EQ(back->stamp.seq, 3u);
    // The last will: offline, no time, marked.
    const auto will = ParseStatePayload(
        StatePayload({5, 9}, {SensorState::Offline, "ID", "/dev/x", std::nullopt, "", true}));
    ASSERT_TRUE(will);
    EXPECT_TRUE(will->state.will);
    // A client hands its will to the broker when it connects, long before the broker may publish
    // it, so the will cannot know the time of the loss. A reader has to expect a state without
    // `since`.
    EXPECT_FALSE(will->state.since);
    // Milliseconds are written even when they are zero, so all times have the same length.
    EXPECT_EQ(EventPayload({5, 7}, since, "lost", "no reply"),
              "{\"detail\":\"no reply\",\"epoch\":5,\"event\":\"lost\",\"seq\":7,\"time\":\"2024-"
              "03-05T13:07:09.000Z\"}");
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
    // The squared distances from the mean 103.5 add up to 42, and a sample divides by n - 1:
    // sqrt(42 / 7) = 2.449490. Dividing by all 8 would give 2.291.
    EXPECT_NEAR(s.channels[0].sd, 2.449490, 1e-6); // sample sd of 100..107
    EXPECT_EQ(s.channels[0].min, 100);
    EXPECT_EQ(s.channels[0].max, 107);
    EXPECT_EQ(s.channels[1].sd, 0);
    EXPECT_EQ(s.colours[3], 2);
    EXPECT_EQ(s.colours[4], 1);
    EXPECT_EQ(s.none, 5);
    // The 255s come in two runs, of two and of three readings. The total of none is 5, but the
    // longest run is 3.
    EXPECT_EQ(s.longestNone, 3);
    const QString json = QString::fromStdString(StatsPayload({1, 1}, s));
    // Shares are of all 8 readings, those without a colour included: 2/8, 1/8 and 5/8, which add
    // up to 1.
    EXPECT_TRUE(json.contains("\"cno\":{\"3\":0.25,\"4\":0.125,\"none\":0.625}"))
        << qPrintable(json);
    EXPECT_TRUE(json.contains("\"longest_none\":3")) << qPrintable(json);
}

// Works on the spool directly, with no publisher. Put does what a sender must: it takes the
// topic's next number first and then stores the message under it. `folder` lies in `dir`, outlives
// each Spool and so carries the messages from one to the next.
class SpoolTest : public ::testing::Test {
  protected:
    Spooled Put(Spool &spool, const std::string &topic, long long readings, size_t size,
                Dropped *dropped, char fill = 'x') {
        Spooled m{.topic = topic, .seq = spool.TakeSeq(topic), .readings = readings};
        EXPECT_EQ(spool.Put(m, std::string(size, fill), dropped), 0);
        return m;
    }
    static std::vector<Spooled> All(const Spool &spool) { return spool.Next(1 << 20, {}); }
    // The bytes the folder's files take on disk, from the file system.
    uint64_t DiskUse() const {
        uint64_t bytes = 0;
        for (const auto &entry : std::filesystem::directory_iterator(folder)) {
            struct stat info {};
            stat(entry.path().c_str(), &info);
            // st_blocks counts units of 512 bytes whatever the block size of the file system.
            // Blocks are added up and not file sizes, because even a short file takes whole blocks
            // on the disk.
            bytes += static_cast<uint64_t>(info.st_blocks) * 512;
        }
        return bytes;
    }
    QTemporaryDir dir;
    std::string folder = dir.filePath("spool").toStdString();
};

// Opens one folder three times. The first spool leaves an event and the second readings message,
// its first having been removed as the broker's acknowledgement would do. The second spool removes
// the rest, and the third finds no messages but must still know the numbers and the epoch.
TEST_F(SpoolTest, KeepsMessagesNumbersAndItsEpochAcrossARestart) {
    std::string error;
    Dropped dropped;
    uint64_t epoch = 0;
    {
        Spool spool;
        ASSERT_TRUE(spool.Open(folder, 1 << 20, &error)) << error;
        epoch = spool.Epoch();
        EXPECT_GT(epoch, 0u);
        Put(spool, "readings", 10, 100, &dropped);
        Put(spool, "events", 0, 50, &dropped);
        Put(spool, "readings", 10, 100, &dropped);
        spool.Remove(All(spool).front().order);
    }
    Spool again;
    ASSERT_TRUE(again.Open(folder, 1 << 20, &error)) << error;
    EXPECT_EQ(again.Epoch(), epoch);
    const auto waiting = All(again);
    ASSERT_EQ(waiting.size(), 2u) << "what the broker took is not sent again";
    EXPECT_EQ(waiting[0].topic, "events");
    EXPECT_EQ(waiting[1].seq, 2u);
    std::string payload;
    ASSERT_TRUE(again.Payload(waiting[1].order, &payload));
    EXPECT_EQ(payload, std::string(100, 'x'));
    // Every message taken: the numbers go on from the kept sequence alone.
    for (const Spooled &m : waiting)
        again.Remove(m.order);
    Spool third;
    ASSERT_TRUE(third.Open(folder, 1 << 20, &error)) << error;
    EXPECT_EQ(third.Size(), 0u);
    // Readings had 1 and 2, events had 1, and stats was not used before. If the numbers started
    // again at 1, a consumer would take new messages for repeated ones.
    EXPECT_EQ(third.TakeSeq("readings"), 3u);
    EXPECT_EQ(third.TakeSeq("events"), 2u);
    EXPECT_EQ(third.TakeSeq("stats"), 1u);
    EXPECT_EQ(third.Epoch(), epoch);
}

TEST_F(SpoolTest, AMessageCutShortByACrashIsLeftOutAndTheRestKept) {
    std::string error;
    Dropped dropped;
    {
        Spool spool;
        ASSERT_TRUE(spool.Open(folder, 1 << 20, &error)) << error;
        Put(spool, "readings", 10, 300, &dropped, 'a');
        Put(spool, "readings", 10, 300, &dropped, 'b');
    }
    // Imitates a crash in the middle of a write: ten bytes off the end of the file leave the
    // second message with 290 of its 300 bytes. The first lies before it and is whole.
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".seg")
            std::filesystem::resize_file(entry.path(), entry.file_size() - 10);
    Spool again;
    ASSERT_TRUE(again.Open(folder, 1 << 20, &error)) << error;
    const auto waiting = All(again);
    ASSERT_EQ(waiting.size(), 1u);
    std::string payload;
    ASSERT_TRUE(again.Payload(waiting[0].order, &payload));
    EXPECT_EQ(payload, std::string(300, 'a'));
    Put(again, "readings", 10, 300, &dropped, 'c');
    EXPECT_EQ(All(again).back().seq, 3u) << "the cut message's number is not used again";
}

// Puts in far more than fits and checks the bound after each message, both by the spool's own
// count and by what the file system says. The same `dropped` goes into each Put and adds up over
// the whole run.
TEST_F(SpoolTest, ItsDiskUseStaysWithinTheBoundTheOldestReadingsGoingFirst) {
    std::string error;
    Spool spool;
    const uint64_t bound = 96 << 10;
    ASSERT_TRUE(spool.Open(folder, bound, &error)) << error;
    Dropped dropped;
    Put(spool, "events", 0, 100, &dropped);
    for (int i = 0; i < 400; ++i) {
        Put(spool, "readings", 10, 600, &dropped);
        ASSERT_LE(spool.Bytes(), bound);
        ASSERT_LE(DiskUse(), bound) << "after " << i << " messages";
    }
    // 98304 bytes hold at most 163 payloads of 600 bytes, even without what is stored around them.
    // At least 237 of the 400 messages therefore have to go.
    EXPECT_GT(dropped.messages, 200);
    EXPECT_EQ(dropped.readings, dropped.messages * 10);
    EXPECT_EQ(dropped.firstSeq, 1u);
    std::vector<uint64_t> readings;
    long long events = 0;
    for (const Spooled &m : All(spool)) {
        if (m.topic == "readings") readings.push_back(m.seq);
        events += m.topic == "events";
    }
    EXPECT_EQ(events, 1) << "the event stays";
    ASSERT_FALSE(readings.empty());
    // The first number kept must follow the last one dropped directly, so that each reading is
    // either waiting or counted as lost.
    EXPECT_EQ(readings.front(), dropped.lastSeq + 1) << "readings go oldest first";
    EXPECT_EQ(readings.back(), 400u);
    EXPECT_EQ(readings.size(), readings.back() - readings.front() + 1) << "without a hole";
    // A new state replaces the one waiting and goes first.
    Put(spool, "state", 0, 10, &dropped);
    Put(spool, "state", 0, 10, &dropped);
    const auto now = All(spool);
    // The event and the readings were put in earlier, yet the state is sent before them: the order
    // here is the order of sending, not of arrival.
    EXPECT_EQ(now.front().topic, "state");
    EXPECT_EQ(now.front().seq, 2u);
    EXPECT_EQ(
        std::count_if(now.begin(), now.end(), [](const Spooled &m) { return m.topic == "state"; }),
        1);
}

} // namespace

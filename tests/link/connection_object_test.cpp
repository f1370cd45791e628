// A connection is an object of its own: two of them in one thread share
// nothing, and what a connection tells its observers is in the note itself.
#include "link/connection.h"
#include "link/failures.h"
#include "sim/pty_server.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace varnik;
using namespace varnik::link;

namespace {

// A virtual sensor behind a link in a temporary folder.
struct Sensor {
    Sensor(const QTemporaryDir &dir, const std::string &name, const std::string &ident,
           uint32_t seed) {
        sim::Sensor sensor(seed);
        sensor.ident = ident;
        sim::PtyServer::Options options;
        options.linkPath = dir.filePath(QString::fromStdString(name)).toStdString();
        path = options.linkPath;
        server = std::make_unique<sim::PtyServer>(std::move(sensor), options);
    }
    // The measurements it answered, as the words of each reply.
    std::vector<RowValues> Replies() const {
        std::vector<RowValues> replies;
        for (const sim::Request &r : server->Requests()) {
            if (r.bytes[3] != 5) continue;
            RowValues words{};
            for (size_t i = 0; i < words.size(); ++i)
                words[i] = static_cast<uint16_t>(r.reply.at(2 * i) << 8 | r.reply.at(2 * i + 1));
            replies.push_back(words);
        }
        return replies;
    }
    std::string path;
    std::unique_ptr<sim::PtyServer> server;
};

// What one connection told.
struct Heard {
    std::vector<LinkNote> notes;
    std::vector<RowValues> Readings() const {
        std::vector<RowValues> readings;
        for (const LinkNote &n : notes)
            if (n.event == LinkEvent::Measured) readings.push_back(n.reading);
        return readings;
    }
    const LinkNote *Last(LinkEvent event) const {
        for (auto n = notes.rbegin(); n != notes.rend(); ++n)
            if (n->event == event) return &*n;
        return nullptr;
    }
};

void Follow(Connection &c, Heard &heard) {
    c.ObserveLink([&heard](const LinkNote &note) { heard.notes.push_back(note); });
}

// Two sensors worked by turns in one thread: each connection has its own
// port, identification, live values and observers, and closing one leaves
// the other working.
TEST(ConnectionObject, TwoConnectionsInOneThreadShareNothing) {
    QTemporaryDir dir;
    const Sensor first(dir, "first", "SENSOR ONE", 1), second(dir, "second", "SENSOR TWO", 2);
    Connection a, b;
    Heard heardA, heardB;
    Follow(a, heardA);
    Follow(b, heardB);
    a.InitRS232(1, first.path);
    b.InitRS232(1, second.path);
    EXPECT_EQ(std::string(a.szIdent).rfind("SENSOR ONE", 0), 0u) << a.szIdent;
    EXPECT_EQ(std::string(b.szIdent).rfind("SENSOR TWO", 0), 0u) << b.szIdent;
    for (int i = 0; i < 4; ++i) {
        a.PollStep();
        b.PollStep();
    }
    EXPECT_EQ(heardA.Readings(), first.Replies());
    EXPECT_EQ(heardB.Readings(), second.Replies());
    ASSERT_EQ(heardA.Readings().size(), 4u);
    EXPECT_NE(heardA.Readings(), heardB.Readings());
    EXPECT_EQ(a.Reading(), heardA.Readings().back()) << "the note holds the live values";

    a.ClosePort();
    b.PollStep();
    EXPECT_EQ(heardB.Readings().size(), 5u);
    EXPECT_EQ(heardB.Readings(), second.Replies());
    EXPECT_EQ(first.Replies().size(), 4u) << "the first sensor was asked no more";
}

// What went wrong, and what came, is in the note: a port that does not open,
// the identification as it came, a damaged reply's words, a failed cycle.
TEST(ConnectionObject, NotesCarryWhatHappened) {
    QTemporaryDir dir;
    const Sensor sensor(dir, "sensor", "ODD\x01IDENT", 1);
    Connection c;
    Heard heard;
    Follow(c, heard);

    const std::string missing = dir.filePath("missing").toStdString();
    c.InitRS232(1, missing);
    const LinkNote *failed = heard.Last(LinkEvent::PortFailed);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->text, "No serial port found");
    EXPECT_EQ(failed->failure.rfind(missing + ": No such file or directory.\n", 0), 0u)
        << failed->failure;
    EXPECT_EQ(failed->failure, c.portFault);

    c.InitRS232(1, sensor.path);
    EXPECT_TRUE(c.portFault.empty());
    const LinkNote *ident = heard.Last(LinkEvent::IdentRead);
    ASSERT_TRUE(ident);
    EXPECT_EQ(ident->ident, c.szIdent);
    EXPECT_EQ(ident->ident.rfind("ODD\x01IDENT", 0), 0u);
    EXPECT_EQ(ident->text.rfind("ODD?IDENT", 0), 0u) << "as one line";

    const RowValues damaged = {100, 200, 300, 4095, 4095, 900, 3};
    sensor.server->WithSensor([&](sim::Sensor &s) {
        s.queued.push_back(
            {damaged[0], damaged[1], damaged[2], damaged[3], damaged[4], damaged[5], damaged[6]});
    });
    c.PollStep();
    const LinkNote *left = heard.Last(LinkEvent::Damaged);
    ASSERT_TRUE(left);
    EXPECT_EQ(left->reading, damaged);
    EXPECT_EQ(left->count, 1);

    sensor.server->SetFault({sim::Fault::NoReply, 5});
    c.poll = 1;
    c.PollStep();
    EXPECT_EQ(c.poll, 0) << "a failed cycle ends polling";
    const LinkNote *cycle = heard.Last(LinkEvent::CycleFailed);
    ASSERT_TRUE(cycle);
    EXPECT_EQ(cycle->failure, "no byte within 2.0 s");
    EXPECT_STREQ(cycle->advice.c_str(), AdviceNoReply);
}

// A plain function is added once however often it is registered; every
// function object is added, and all hear each note in the order they came.
TEST(ConnectionObject, APlainObserverIsAddedOnce) {
    static std::vector<int> order;
    order.clear();
    Connection c;
    void (*plain)(const LinkNote &) = [](const LinkNote &) { order.push_back(1); };
    c.ObserveLink(plain);
    c.ObserveLink([](const LinkNote &) { order.push_back(2); });
    c.ObserveLink(plain);
    c.ObserveLink([](const LinkNote &) { order.push_back(2); });
    c.Notify(LinkEvent::PollingEnded);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 2}));
}

} // namespace

// The board window against a private mosquitto: sensors appear as their
// monitors publish, grouped by site; their states, alarms and a lost broker
// are told; a wild message blinds nothing; a tile opens TRENDS on its sensor.
#include "app/startup.h"
#include "board/board_state.h"
#include "board/help_texts.h"
#include "board/ids.h"
#include "board/sensor_tile.h"
#include "board/window.h"
#include "bus/alarm_payloads.h"
#include "bus/board_topics.h"
#include "bus/client.h"
#include "bus/payloads.h"
#include "bus/publisher.h"
#include "panel/globals.h"
#include "rte/panel.h"
#include "rte/tile_board.h"
#include "rte/tiles.h"
#include "spc/baseline.h"
#include "spc/trend_set.h"
#include "tests/support/broker.h"
#include "tests/support/test_env.h"
#include "trends/ids.h"
#include "trends/window.h"

#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace bus = varnik::bus;
namespace board = varnik::board;
namespace rte = varnik::rte;
namespace trends = varnik::trends;

namespace {

// Publishes as a varnik-monitor of the sensor NAME at SITE does.
class Monitor : private mqtt::iaction_listener {
  public:
    // `will`: the connection's last will says the monitor is dead, as a
    // monitor's does.
    Monitor(const testenv::Broker &broker, const std::string &site, const std::string &name,
            bool will = false)
        : client_(broker.Access(), "test-monitor-" + site + "-" + name, true, Hooks(will)),
          root_(bus::TopicRoot(site, name)) {}
    // Returns just success or failure: the error text is dropped, as the tests do no more than
    // assert the result.
    bool Start() {
        std::string error;
        return client_.Start(&error);
    }
    // Publishes to the topic ROOT/END and tries again until the client accepts the message or the
    // default wait of five seconds runs out. The payload is built before the first try, so
    // repeated tries carry the same sequence number. A retained message is kept by the broker for
    // those who subscribe later.
    bool Send(const std::string &end, const std::string &payload, bool retained = false) {
        return QTest::qWaitFor(
            [&] { return client_.Publish(root_ + "/" + end, payload, retained, nullptr, *this); });
    }
    // With `will` set, this sends through the live connection what a last will would say, so a
    // test can show a dead monitor without cutting its connection.
    bool State(bus::SensorState state, const std::string &detail = "",
               const std::string &ident = "VARNIK TEST", bool will = false) {
        const bus::BusState s{state, ident, "/dev/ttyTEST", bus::Clock::now(), detail, will};
        return Send("state", bus::StatePayload({1, ++stateSeq_}, s), true);
    }
    // A batch of readings, 100 ms apart up to now, with X and C-No.
    bool Readings(int rows, uint16_t x, uint16_t cno = 3) {
        std::vector<bus::BusReading> readings;
        const auto now = bus::Clock::now();
        // The oldest row comes first: with 10 rows the first is 900 ms old and the last carries
        // the time `now`.
        for (int i = 0; i < rows; ++i)
            readings.push_back({now - std::chrono::milliseconds(100 * (rows - 1 - i)),
                                {1200, 2100, 600, x, 2322, 1300, cno}});
        return Send("readings", bus::ReadingsPayload({1, ++readingsSeq_}, readings));
    }
    bool Alarms(const bus::AlarmStatus &status) {
        return Send("alarms", bus::AlarmsPayload({1, ++alarmsSeq_}, status), true);
    }

  private:
    // Publish wants a listener for the delivery result. Both callbacks are empty because the tests
    // judge delivery by what the board shows.
    void on_failure(const mqtt::token &) override {}
    void on_success(const mqtt::token &) override {}
    bus::ClientHooks Hooks(bool will) {
        bus::ClientHooks hooks;
        // The will is built when the hook is called, not here. Hooks runs while client_ is being
        // constructed, and root_, which the will needs, gets its value after client_.
        hooks.will = [this, will] { return Will(will); };
        return hooks;
    }
    std::optional<mqtt::will_options> Will(bool will) {
        if (!will) return std::nullopt;
        // The broker receives the will at connect time, long before it may send it. So the message
        // cannot hold the time of the end, which stays empty, nor the next sequence number. Its
        // 1000 lies far above the few numbers that State counts up to.
        const bus::BusState dead{bus::SensorState::Offline,
                                 "VARNIK TEST",
                                 "/dev/ttyTEST",
                                 {},
                                 "the monitor's connection to the broker ended",
                                 true};
        return mqtt::will_options(root_ + "/state", bus::StatePayload({1, 1000}, dead), 1, true);
    }

    bus::BusClient client_;
    const std::string root_;
    // Each topic counts its own messages. The counters are raised before use, so the first message
    // of each kind has number 1.
    uint64_t stateSeq_ = 0, readingsSeq_ = 0, alarmsSeq_ = 0;
};

// A baseline of ten minutes of readings around X 1260 in one-minute
// subgroups, as a baseline file holds it.
std::string BaselineFileText() {
    namespace spc = varnik::spc;
    spc::TrendSet set;
    // One row a second, i * 1000 ms, makes 600 rows in ten minutes. X runs through 1258 to 1262
    // again and again, which gives a mean of 1260.
    for (int64_t i = 0; i < 600; ++i)
        set.Append(
            {spc::RowTime(i * 1000), {1200, 2100, 600, uint16_t(1258 + i % 5), 2205, 1300, 3}});
    spc::ChartSettings settings;
    // The range ends at 599999 ms, the last millisecond of the ten minutes, and so takes in the
    // last row at 599000 ms.
    settings.baseline = {0, 600 * 1000 - 1};
    const spc::ControlCharts charts = spc::MakeControlCharts(*set.Data(), settings);
    uint16_t image[varnik::link::ImageWords] = {};
    return spc::BaselineText(spc::MakeBaseline(charts, settings, *set.Data(), "VARNIK TEST",
                                               spc::TakeFingerprint(image)));
}

class BoardTest : public testenv::PanelTest {
  protected:
    // The URL can be built only after Start, when the broker's port is known. A failed assertion
    // here keeps the test body from running.
    void SetUp() override {
        PanelTest::SetUp();
        ASSERT_TRUE(broker.Start());
        url = "mqtt://127.0.0.1:" + std::to_string(broker.port) + "/varnik/v1/#";
    }
    // The window states are reset before the base class takes down its part. The broker is a
    // member and is destroyed after TearDown, so it still exists during the resets.
    void TearDown() override {
        board::ResetBoardWindowState();
        trends::ResetTrendsWindowState();
        PanelTest::TearDown();
    }
    // Watches the broker, and waits until every subscription was answered.
    static bool Watch(const std::string &url) {
        // Starting the watch does not wait for the connection, so the three steps follow one
        // another. The last one matters most: readings are not retained, and those published
        // before the subscription stands would be lost to the board.
        return board::WatchBoard(url) &&
               QTest::qWaitFor([] { return Source().find("connected to") != std::string::npos; },
                               10000) &&
               QTest::qWaitFor([] { return Subscribed(); }, 10000);
    }
    static bool Subscribed() {
        return board::state.watcher && board::state.watcher->Sensors().Status().subscribed;
    }
    static std::string Source() {
        std::string text;
        rte::GetCtrlVal(board::board_panel, board::id::BoardSource, &text);
        return text;
    }
    static std::vector<rte::Tile> Tiles() {
        // Returns a copy, so a test can go on looking at the tiles while the board changes its own
        // during later waits.
        const std::vector<rte::Tile> *tiles =
            rte::GetTiles(board::board_panel, board::id::BoardTiles);
        return tiles ? *tiles : std::vector<rte::Tile>{};
    }
    // The text of a tile's line, "" while there is no such tile.
    static std::string Line(const std::string &id, int line) {
        // The left and right texts are joined by a bar, so "offline|" means the text "offline"
        // with nothing on the right. A line that exists holds at least the bar and thus differs
        // from the "" of a missing tile.
        for (const rte::Tile &t : Tiles())
            if (t.id == id)
                return t.lines.at(size_t(line)).text + "|" + t.lines[size_t(line)].right;
        return "";
    }
    // Waits until the tile's line (or any of its rules' lines) holds `words`.
    static bool Says(const std::string &id, int line, const std::string &words) {
        return QTest::qWaitFor(
            [&] {
                // For RulesLine the search goes on to the tile's last line, since several alarms
                // take a line each. For another line the upper bound is line + 1, so that line
                // alone is searched.
                for (int l = line; l < (line == board::RulesLine ? board::TileLines : line + 1);
                     ++l)
                    if (Line(id, l).find(words) != std::string::npos) return true;
                return false;
            },
            10000);
    }
    // A copy of the tile, an empty one while there is none.
    static rte::Tile TileOf(const std::string &id) {
        // Callers check the number of lines before indexing into them, because a tile that is not
        // there comes back with default values.
        for (const rte::Tile &t : Tiles())
            if (t.id == id) return t;
        return {};
    }
    static std::string TrendsSource() {
        std::string text;
        // Without an open trends window there is no control to read, and the text stays empty, so
        // this can be polled before the window appears.
        if (trends::trends_panel > 0)
            rte::GetCtrlVal(trends::trends_panel, trends::id::TrendsSource, &text);
        return text;
    }

    testenv::Broker broker;
    std::string url;
};

TEST_F(BoardTest, SensorsAppearAsTheyPublishGroupedBySite) {
    Monitor filler(broker, "hall2", "filler"), labeller(broker, "hall2", "labeller"),
        press(broker, "hall1", "press");
    ASSERT_TRUE(filler.Start() && labeller.Start() && press.Start());
    ASSERT_TRUE(filler.State(bus::SensorState::Online)); // retained: there before the board
    ASSERT_TRUE(Watch(url));
    ASSERT_TRUE(Says("/hall2/filler", board::StateLine, "online since"));
    ASSERT_TRUE(labeller.State(bus::SensorState::Online, "", "VARNIK LABEL"));
    ASSERT_TRUE(press.Readings(10, 1400));
    ASSERT_TRUE(Says("/hall1/press", board::ValuesLine, "X 1400  Y 2322  INT 1300  C-No 3"));
    ASSERT_TRUE(Says("/hall2/labeller", board::IdentLine, "VARNIK LABEL"));

    // In the order of site and name, each under its site's heading.
    const std::vector<rte::Tile> tiles = Tiles();
    // The filler published first and the press last, yet the press comes first: the order follows
    // site and name, not arrival.
    ASSERT_EQ(tiles.size(), 3u);
    EXPECT_EQ(tiles[0].id, "/hall1/press");
    EXPECT_EQ(tiles[0].group, "hall1");
    EXPECT_EQ(tiles[1].id, "/hall2/filler");
    EXPECT_EQ(tiles[2].id, "/hall2/labeller");
    EXPECT_EQ(tiles[2].group, "hall2");
    // The press has sent readings but no state, which is enough to give it a tile.
    EXPECT_EQ(tiles[0].lines[board::StateLine].text, "no state yet");
    EXPECT_NE(Source().find("3 sensors at 2 sites"), std::string::npos) << Source();

    // Readings a second and the last minute's colour numbers.
    ASSERT_TRUE(press.Readings(10, 1401, 255));
    // Colour number 255 is shown as "none". Waiting for it also makes sure that the second batch
    // has arrived before the tile is copied.
    ASSERT_TRUE(Says("/hall1/press", board::ValuesLine, "C-No none"));
    const rte::Tile tile = TileOf("/hall1/press");
    ASSERT_EQ(tile.lines.size(), size_t(board::TileLines));
    EXPECT_EQ(tile.lines[board::NameLine].text, "press");
    // Only the unit is looked for, because the rate itself depends on when the batches were sent.
    EXPECT_NE(tile.lines[board::NameLine].right.find(" /s"), std::string::npos);
    // Ten readings with C-No 3 and ten with 255 lie within the last minute, so there are two
    // shares of 10 / 20 = 0.5 each.
    ASSERT_EQ(tile.lines[board::SharesLine].shares.size(), 2u);
    EXPECT_DOUBLE_EQ(tile.lines[board::SharesLine].shares[0].share, 0.5);
}

TEST_F(BoardTest, LostOfflineAndABrokerLostAreToldApart) {
    // The monitor registers a will, so that the broker has one to send when it is stopped further
    // down.
    Monitor m(broker, "hall2", "filler", true);
    ASSERT_TRUE(m.Start());
    ASSERT_TRUE(Watch(url));
    ASSERT_TRUE(m.State(bus::SensorState::Lost, "no byte within 2.0 s"));
    ASSERT_TRUE(Says("/hall2/filler", board::StateLine, "lost since "));
    EXPECT_EQ(Line("/hall2/filler", board::DetailLine), "no byte within 2.0 s|");
    EXPECT_NE(Source().find("1 lost"), std::string::npos) << Source();
    ASSERT_TRUE(m.State(bus::SensorState::Offline));
    ASSERT_TRUE(Says("/hall2/filler", board::StateLine, "offline since "));
    EXPECT_EQ(Line("/hall2/filler", board::DetailLine), "monitor stopped|");
    // State and ident are those of the message before, and the will flag alone turns "monitor
    // stopped" into "monitor dead".
    ASSERT_TRUE(m.State(bus::SensorState::Offline, "", "VARNIK TEST", true)); // the last will
    // Waits for the detail line, because the state line begins with "offline" before and after
    // this message.
    ASSERT_TRUE(Says("/hall2/filler", board::DetailLine, "monitor dead"));
    // No "since" is shown, although State put a time into the message: a real will cannot know
    // when the connection ended.
    EXPECT_EQ(Line("/hall2/filler", board::StateLine), "offline|");
    ASSERT_TRUE(m.State(bus::SensorState::Online));
    ASSERT_TRUE(Says("/hall2/filler", board::StateLine, "online since"));

    // The broker goes, sending every monitor's will as it shuts down: the
    // state shown is the last known, not the monitor dead.
    broker.Stop();
    ASSERT_TRUE(Says("/hall2/filler", board::StateLine, "broker lost"));
    EXPECT_EQ(Line("/hall2/filler", board::DetailLine).find("last known: online since "), 0u);
    EXPECT_NE(Source().find("broker lost since "), std::string::npos) << Source();
    ASSERT_TRUE(broker.Restart());
    // The client has to notice the restarted broker, connect and subscribe anew by itself, hence
    // the longer limit.
    ASSERT_TRUE(QTest::qWaitFor([] { return Subscribed(); }, 15000));
    // Checks that the words "broker lost" go away, and leaves open which state takes their place.
    EXPECT_TRUE(QTest::qWaitFor([] {
        return Line("/hall2/filler", board::StateLine).find("broker lost") == std::string::npos;
    }));
}

TEST_F(BoardTest, AlarmsAreShownInRedAndCleared) {
    Monitor m(broker, "hall2", "filler");
    ASSERT_TRUE(m.Start());
    ASSERT_TRUE(Watch(url));
    ASSERT_TRUE(m.State(bus::SensorState::Online));
    // The same object is changed and sent again throughout the test. Each message carries the
    // whole status, so an alarm is cleared by leaving it out.
    bus::AlarmStatus status{
        bus::Clock::now(), bus::RulesState::Checking, "filler.baseline", {}, {}};
    ASSERT_TRUE(m.Alarms(status));
    ASSERT_TRUE(Says("/hall2/filler", board::RulesLine, "no alarms (filler.baseline)"));

    // The last three values are the measured value and its lower and upper limits: 1342.5 lies
    // above 1335.7. The tooltip check below expects them in this form.
    status.active.push_back({"X", "beyond 3 sigma", bus::Clock::now(), 1342.5, 1290.1, 1335.7});
    status.active.push_back({"CNo", "share of none", bus::Clock::now(), 0.2, 0, 0.05});
    ASSERT_TRUE(m.Alarms(status));
    ASSERT_TRUE(Says("/hall2/filler", board::RulesLine, "X beyond 3 sigma|"));
    // Finds the second alarm on whichever rules line it stands.
    EXPECT_TRUE(Says("/hall2/filler", board::RulesLine, "C-No share of none|"));
    // "X beyond 3 sigma|" has 17 characters and 8 more must stand on the right, 25 in all. Only
    // the length is compared, because that part differs from run to run.
    EXPECT_EQ(Line("/hall2/filler", board::RulesLine).size(),
              std::string("X beyond 3 sigma|").size() + 8);
    const rte::Tile tile = TileOf("/hall2/filler");
    ASSERT_EQ(tile.lines.size(), size_t(board::TileLines));
    EXPECT_EQ(tile.lines[board::RulesLine].color, 0xC80000);
    EXPECT_EQ(tile.frameColor, 0xC80000);
    EXPECT_NE(tile.tooltip.find("alarm: X beyond 3 sigma since "), std::string::npos);
    EXPECT_NE(tile.tooltip.find(": 1342.5, limits 1290.1 to 1335.7"), std::string::npos);
    EXPECT_NE(Source().find("1 alarming"), std::string::npos) << Source();

    status.active.clear();
    ASSERT_TRUE(m.Alarms(status));
    ASSERT_TRUE(Says("/hall2/filler", board::RulesLine, "no alarms"));
    EXPECT_EQ(TileOf("/hall2/filler").frameColor, 0xA0A0A0);

    // A stale baseline takes two lines: the first lists what changed, joined by commas, and the
    // second says that the rules are paused.
    status.rules = bus::RulesState::Stale;
    status.changed = {"row 2 CTO", "power"};
    ASSERT_TRUE(m.Alarms(status));
    EXPECT_TRUE(Says("/hall2/filler", board::RulesLine, "baseline stale: row 2 CTO, power"));
    EXPECT_EQ(Line("/hall2/filler", board::RulesLine + 1), "rules paused|");
}

// Oversized, cut-off and foreign messages are counted, and the sensor's
// next reading is shown all the same.
TEST_F(BoardTest, AWildMessageBlindsNothing) {
    Monitor m(broker, "hall2", "filler");
    ASSERT_TRUE(m.Start());
    ASSERT_TRUE(Watch(url));
    ASSERT_TRUE(m.Readings(5, 1400));
    ASSERT_TRUE(Says("/hall2/filler", board::ValuesLine, "X 1400"));
    // Ten bytes over the limit, so this one is refused for its size whatever it holds.
    ASSERT_TRUE(m.Send("readings", std::string(bus::MaxMessageBytes + 10, '[')));
    // The closing brace is missing, so the text is not valid JSON, although it begins like a
    // proper state message.
    ASSERT_TRUE(m.Send("state", "{\"epoch\":1,\"seq\":1e19,\"state\":\"online\"", true));
    // This is valid JSON but an empty array, not an alarm status. It is the third message that the
    // tooltip has to count as refused.
    ASSERT_TRUE(m.Send("alarms", "[]", true));
    // X differs from the 1400 shown before, so the wait below cannot be satisfied by the old
    // reading.
    ASSERT_TRUE(m.Readings(5, 1410));
    ASSERT_TRUE(Says("/hall2/filler", board::ValuesLine, "X 1410"));
    EXPECT_NE(TileOf("/hall2/filler").tooltip.find("3 refused"), std::string::npos)
        << TileOf("/hall2/filler").tooltip;
    EXPECT_EQ(Tiles().size(), 1u);
}

// A click on a tile, or the arrow keys and Enter, open TRENDS on that
// sensor over the bus.
TEST_F(BoardTest, ATileOpensTrendsOnItsSensor) {
    Monitor a(broker, "hall1", "press"), b(broker, "hall2", "filler");
    ASSERT_TRUE(a.Start() && b.Start());
    ASSERT_TRUE(a.State(bus::SensorState::Online) && b.State(bus::SensorState::Online));
    // Only the filler gets a baseline. The press stays without one, so the two openings of TRENDS
    // below can be told apart by the baseline control.
    ASSERT_TRUE(b.Send(
        "baseline",
        bus::BaselinePayload({{1, 1}, bus::Clock::now(), "filler.baseline", BaselineFileText()}),
        true));
    ASSERT_TRUE(Watch(url));
    ASSERT_TRUE(QTest::qWaitFor([] { return Tiles().size() == 2; }, 10000));
    // Waits until the board knows the baseline. A click before that could open TRENDS without the
    // limits checked below.
    ASSERT_TRUE(QTest::qWaitFor(
        [] {
            return TileOf("/hall2/filler").tooltip.find("baseline filler.baseline") !=
                   std::string::npos;
        },
        10000));
    auto *tiles =
        qobject_cast<rte::TileBoard *>(rte::CtrlWidget(board::board_panel, board::id::BoardTiles));
    ASSERT_TRUE(tiles);
    const std::string base = "BUS mqtt://127.0.0.1:" + std::to_string(broker.port) + "/varnik/v1/";

    // Tile 1 is the filler, since hall1 sorts before hall2. TileRect is in the coordinates of the
    // widget, but the click goes to its viewport, so the point is converted.
    const QPoint at = tiles->viewport()->mapFrom(tiles, tiles->TileRect(1).center());
    QTest::mouseClick(tiles->viewport(), Qt::LeftButton, {}, at);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return TrendsSource().find(base + "hall2/filler:") == 0; }, 10000))
        << TrendsSource();
    // With the limits of the baseline it published.
    EXPECT_TRUE(popups.messages.empty()) << popups.messages[0].text;
    // TRENDS has to switch the baseline on by itself, as the test does not touch this control.
    int baseline = 0;
    rte::GetCtrlVal(trends::trends_panel, trends::id::TrendsBaseline, &baseline);
    EXPECT_EQ(baseline, 1);

    // A right click tells what the line under the pointer says.
    const QRect first = tiles->TileRect(0);
    // The click goes two thirds of a line below the start of the values line, counted from the
    // tile's top. With lines of 15 pixels that is 10 pixels down, which still hits the line if the
    // tile has an upper margin of up to 10.
    const int lineHeight = tiles->fontMetrics().height();
    QTest::mouseClick(
        tiles->viewport(), Qt::RightButton, {},
        tiles->viewport()->mapFrom(
            tiles, first.topLeft() + QPoint(first.width() / 2,
                                            lineHeight * board::ValuesLine + lineHeight * 2 / 3)));
    ASSERT_EQ(popups.messages.size(), 1u);
    EXPECT_EQ(popups.messages[0].text, board::InfoBoardValues);
    popups.messages.clear();

    // The keys go to the widget itself and need its focus. Home moves to the first tile, the
    // press, and Return opens it.
    tiles->setFocus();
    QTest::keyClick(tiles, Qt::Key_Home);
    QTest::keyClick(tiles, Qt::Key_Return);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return TrendsSource().find(base + "hall1/press:") == 0; }, 10000))
        << TrendsSource();
    // The window showed the filler's baseline until now, so this also proves that the old limits
    // do not stay on for the next sensor.
    rte::GetCtrlVal(trends::trends_panel, trends::id::TrendsBaseline, &baseline);
    EXPECT_EQ(baseline, 0); // it published none
}

// BOARD in the trends window opens the board on the broker written in its
// BROKER line, and a URL that is no broker's is told.
TEST_F(BoardTest, BoardInTrendsOpensTheBoard) {
    ASSERT_GT(trends::OpenTrends(), 0);
    QTest::mouseClick(rte::CtrlWidget(trends::trends_panel, trends::id::TrendsBoard),
                      Qt::LeftButton);
    ASSERT_GT(board::board_panel, 0);
    // No broker was written in the trends window, so the board opens without a watch and asks for
    // a URL.
    EXPECT_FALSE(board::state.watcher);
    EXPECT_EQ(Source(),
              "Write the broker and topics above (mqtt://HOST/varnik/v1/#) and press WATCH.");

    // The rest of the URL has the right form, so it is the http scheme that has to be refused. The
    // watcher must still be unset afterwards.
    rte::SetCtrlVal(board::board_panel, board::id::BoardUrl, "http://127.0.0.1/varnik/v1/#");
    QTest::mouseClick(rte::CtrlWidget(board::board_panel, board::id::BoardWatch), Qt::LeftButton);
    ASSERT_EQ(popups.messages.size(), 1u);
    EXPECT_NE(popups.messages[0].text.find("BOARD NOT STARTED"), std::string::npos);
    EXPECT_FALSE(board::state.watcher);

    rte::SetCtrlVal(board::board_panel, board::id::BoardUrl, url.c_str());
    // Return in the URL line has to start the watch just as the WATCH button does.
    QTest::keyClick(rte::CtrlWidget(board::board_panel, board::id::BoardUrl), Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([] { return Subscribed(); }, 10000));
}

// varnik-scope --board URL opens the board alone, and the watch ends with
// the program; a URL that is no broker's is told and opens nothing.
TEST(BoardCommandLine, BoardWithAUrlOpensTheWindowAlone) {
    // This test has no fixture, so it resets the shared state itself, here and again at the end.
    testenv::ResetAllState();
    testenv::Broker broker;
    ASSERT_TRUE(broker.Start());
    // Not const, because argv needs a writable pointer to the text.
    std::string url = "mqtt://127.0.0.1:" + std::to_string(broker.port) + "/varnik/v1/#";
    std::string source;
    int mainShown = -1;
    // Runs inside WinMain's event loop. The result of the wait is dropped on purpose: the window
    // has to be closed even if no connection came about, or WinMain would not return. The
    // comparison of `source` then reports the failure.
    QTimer::singleShot(0, [&] {
        (void)QTest::qWaitFor([&] {
            rte::GetCtrlVal(board::board_panel, board::id::BoardSource, &source);
            return source.find("connected to") != std::string::npos;
        });
        rte::GetPanelAttribute(varnik::panel::panel, rte::AttrVisible, &mainShown);
        rte::PanelWidget(board::board_panel)->close();
    });
    std::string name = "varnik-scope", option = "--board";
    char *argv[] = {name.data(), option.data(), url.data(), nullptr};
    EXPECT_EQ(varnik::app::WinMain(3, argv), 0);
    EXPECT_EQ(source.find("BOARD mqtt://127.0.0.1:" + std::to_string(broker.port) +
                          "/varnik/v1/#: connected to"),
              0u)
        << source;
    // The value started as -1, so 0 shows both that the attribute was read and that the main
    // window was hidden.
    EXPECT_EQ(mainShown, 0);
    testenv::ResetAllState();
}

} // namespace

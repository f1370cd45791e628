// GO and STOP: the measurement loop against the virtual sensor.
#include "app/startup.h"
#include "command/buttons.h"
#include "link/failures.h"
#include "link/image.h"
#include "panel/connection.h"
#include "panel/globals.h"
#include "panel/help_texts.h"
#include "panel/ids.h"
#include "rte/graph.h"
#include "rte/panel.h"
#include "rte/utility.h"
#include "tests/support/sim_fixture.h"
#include "view/live_display.h"

#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <random>
#include <regex>

using namespace varnik;
using namespace varnik::link;
using varnik::panel::conn;
using namespace varnik::rte;
using testenv::ExpectedFrame;
namespace id = panel::id;

namespace {

// Presses GO and STOP on the panel and compares what the program then holds and shows with the
// replies in the virtual sensor's request log. Committing GO returns only once polling has ended,
// so whatever must happen meanwhile is arranged beforehand: a timer for STOP, SEND or a second GO,
// a fault or queued replies for the sensor. A test without a timer or Stream relies on the fault
// itself to end polling. The live values, history and damage count outlive a single GO, so tests
// that loop over cases put them into a known state first.
class PollingTest : public testenv::WithSim<> {
  protected:
    // Call this before committing GO. The action runs from the event loop while GO is polling, so
    // what it captures by reference must live until that commit returns.
    static void After(int milliseconds, std::function<void()> action) {
        QTimer::singleShot(milliseconds, std::move(action));
    }
    // The high byte comes first: 0x12, 0x34 gives 0x1234. at() throws on a reply that is too
    // short, so the test fails instead of reading past its end.
    static uint16_t Word(const std::vector<uint8_t> &reply, int i) {
        return static_cast<uint16_t>(reply.at(2 * i) << 8 | reply.at(2 * i + 1));
    }
    // The live values match the reply to this request.
    static void ExpectShown(const sim::Request &r) {
        // Listed in the order of the reply's words, since the loop pairs entry i with word i.
        const uint16_t *live[] = {&conn.dataR, &conn.dataG,   &conn.dataB,  &conn.dataX,
                                  &conn.dataY, &conn.dataINT, &conn.dataCOL};
        for (int i = 0; i < DataWords; ++i)
            EXPECT_EQ(*live[i], Word(r.reply, i)) << i;
        double x = 0, y = 0;
        GetGraphCursor(panel::panel, id::GraphData1, 1, &x, &y);
        EXPECT_EQ(x, conn.dataX);
        EXPECT_EQ(y, conn.dataY);
    }
    // The history sample `back` places before the newest holds this reply.
    static void ExpectSample(int back, const sim::Request &r) {
        // Samples lie one after another with the newest last, so back = 0 is the final group of
        // channels and back = 1 the group before it.
        const double *sample =
            view::alldata + view::HistoryChannels * (view::HistorySamples - 1 - back);
        const int words[] = {0, 1, 2, 5, 6}; // RED, GREEN, BLUE, INT, C-No
        for (int channel = 0; channel < 5; ++channel)
            EXPECT_EQ(sample[channel], Word(r.reply, words[channel])) << "channel " << channel;
    }
    // The live values, the displays and the live point show this measurement.
    static void ExpectLive(const sim::Measurement &m) {
        const uint16_t words[] = {m.red, m.green, m.blue, m.x, m.y, m.intensity, m.colour};
        const uint16_t *live[] = {&conn.dataR, &conn.dataG,   &conn.dataB,  &conn.dataX,
                                  &conn.dataY, &conn.dataINT, &conn.dataCOL};
        for (int i = 0; i < DataWords; ++i) {
            EXPECT_EQ(*live[i], words[i]) << i;
            EXPECT_EQ(testenv::CtrlValue(liveDisplays[i]), words[i]) << i;
        }
        double x = 0, y = 0;
        GetGraphCursor(panel::panel, id::GraphData1, 1, &x, &y);
        EXPECT_EQ(x, m.x);
        EXPECT_EQ(y, m.y);
    }
    // Adds up the grey flags of all live displays. A mixed state, say three of seven, fails the
    // expectation here and still returns true, so a caller's own check cannot hide it.
    static bool Greyed() {
        int greyed = 0, all = 0;
        for (int control : liveDisplays) {
            GetCtrlAttribute(panel::panel, control, AttrGreyed, &greyed);
            all += greyed;
        }
        EXPECT_TRUE(all == 0 || all == static_cast<int>(std::size(liveDisplays)))
            << "all or none greyed";
        return all != 0;
    }
    static std::string StatusTip() {
        std::string tip;
        GetCtrlAttribute(panel::panel, id::DispStatus, AttrTooltipText, &tip);
        return tip;
    }
    // Samples the history took since it was filled with -1.
    static long TakenSamples() {
        // Looks at the first channel of each sample. The marker -1 cannot be mistaken for a
        // reading, because readings are unsigned words. The caller has to fill the history with -1
        // beforehand.
        long n = 0;
        for (int k = 0; k < view::HistorySamples; ++k)
            n += view::alldata[k * view::HistoryChannels] != -1;
        return n;
    }
    void QueueMeasurements(std::initializer_list<sim::Measurement> replies) {
        // assign replaces the queue, so replies left over from an earlier case cannot slip into
        // this one.
        sim->WithSensor([&](sim::Sensor &s) { s.queued.assign(replies); });
    }
    static constexpr int liveDisplays[] = {id::DispRED, id::DispGREEN, id::DispBLUE, id::DispX,
                                           id::DispY,   id::DispINT,   id::DispCOL};

    // Picks the measurement requests by their order byte, 5, and leaves out identification,
    // parameter reads and SEND. The result holds copies, so it stays usable after ClearRequests.
    std::vector<sim::Request> Cycles() const {
        std::vector<sim::Request> out;
        for (const sim::Request &r : sim->Requests())
            if (r.bytes[3] == 5) out.push_back(r);
        return out;
    }
};

TEST_F(PollingTest, GoPollsAfterThePacingDelayUntilStop) {
    conn.InitRS232(1);
    conn.target = EEPROM;
    command::SendPanelPara();
    // The pacing wait counts from transbeg, so the first cycle's time is compared with this value;
    // setting it to 0, as the next test does, removes the wait.
    const double sendBegan = conn.transbeg;
    const uint16_t line[] = {1, 2};
    // A leftover plot that GO has to clear away; without it the count of one plot below would
    // prove less.
    PlotXY(panel::panel, id::GraphData1, line, line, 2, 5, 12, 0, 1, 0xFF0000);
    After(700, [] { Commit(id::ButtonStop); }); // the pacing wait takes 0.2 s of it
    Commit(id::ButtonGo);
    EXPECT_EQ(conn.poll, 0);

    const std::vector<sim::Request> cycles = Cycles();
    ASSERT_GE(cycles.size(), 2u);
    EXPECT_GE(cycles[0].time, sendBegan + ReadPacing)
        << "GO waits out the pacing delay, which runs from the EEPROM's read-back";
    for (const sim::Request &r : cycles)
        EXPECT_EQ(r.bytes, ExpectedFrame(5, conn.pp));
    ExpectShown(cycles.back());
    EXPECT_EQ(Timeouts(), 0);

    const std::vector<PlotInfo> plots = GetGraphPlots(panel::panel, id::GraphData1);
    ASSERT_EQ(plots.size(), 1u) << "earlier plots are gone";
    EXPECT_EQ(plots[0].color, 0xA0A0A0);
    // The plot that remains is the line X + Y = 4095, with one point for each X from 0 to 4095.
    ASSERT_EQ(plots[0].xs.size(), 4096u);
    EXPECT_EQ(plots[0].xs.front(), 0);
    EXPECT_EQ(plots[0].ys.front(), 4095);
    EXPECT_EQ(plots[0].xs.back(), 4095);
    EXPECT_EQ(plots[0].ys.back(), 0);

    testenv::Settle(200);
    EXPECT_EQ(Cycles().size(), cycles.size()) << "no request after STOP";
}

TEST_F(PollingTest, StopDuringACycleLetsThatCycleFinish) {
    sim::PtyServer::Options lineRate;
    lineRate.lineRate = true; // a cycle takes about 0.1 s on the line
    StartSim(lineRate);
    conn.InitRS232(1);
    conn.transbeg = 0; // no pacing
    // 30 ms falls inside the first cycle of about 100 ms, so STOP arrives while that exchange is
    // still under way. Exactly one request, fully shown, means the cycle was neither cut off nor
    // followed by another.
    After(30, [] { Commit(id::ButtonStop); });
    Commit(id::ButtonGo);
    const std::vector<sim::Request> cycles = Cycles();
    ASSERT_EQ(cycles.size(), 1u);
    ExpectShown(cycles[0]);
    EXPECT_EQ(Timeouts(), 0);
}

TEST_F(PollingTest, NestedGoIsEndedByOneStop) {
    conn.InitRS232(1);
    bool outerRunning = false, innerReturned = false;
    // The second GO is committed from a timer callback while the first is still on the call stack.
    // The outer loop can only go on once the inner one returns, so the single STOP at 500 ms has
    // to end both.
    After(100, [&] {
        EXPECT_TRUE(outerRunning);
        Commit(id::ButtonGo);
        innerReturned = true;
    });
    After(500, [] { Commit(id::ButtonStop); });
    outerRunning = true;
    Commit(id::ButtonGo);
    outerRunning = false;
    EXPECT_TRUE(innerReturned);
    EXPECT_EQ(conn.poll, 0);
    const size_t cycles = Cycles().size();
    EXPECT_GE(cycles, 2u);
    EXPECT_EQ(GetGraphPlots(panel::panel, id::GraphData1).size(), 1u);
    testenv::Settle(200);
    EXPECT_EQ(Cycles().size(), cycles);
}

TEST_F(PollingTest, WrongSizedReplyEndsPollingAndKeepsTheLastGoodValues) {
    conn.InitRS232(1);
    sim->SetFault({sim::Fault::ExtraByte, 5, 3}); // the third reply has 15 bytes
    Commit(id::ButtonGo);
    const std::vector<sim::Request> cycles = Cycles();
    ASSERT_EQ(cycles.size(), 3u);
    ExpectShown(cycles[1]);
    ExpectSample(0, cycles[1]); // the failed cycle added no sample
    ExpectSample(1, cycles[0]);
    EXPECT_EQ(Status(), "TIMEOUT");
    EXPECT_EQ(Timeouts(), 1);
    EXPECT_EQ(conn.poll, 0);
}

TEST_F(PollingTest, SendToTheSensorEndsPollingFileTransfersDoNot) {
    conn.InitRS232(1);
    After(200, [] { Commit(id::ButtonSend); });
    Commit(id::ButtonGo);
    // Connecting logged two requests, the identification and the parameter read, and SEND adds
    // one: together with the measurement cycles that makes Cycles().size() + 3.
    ASSERT_TRUE(sim->WaitRequests(Cycles().size() + 3, 2.0));
    EXPECT_EQ(Orders().back(), 1) << "the SEND frame came last";

    // A set on file that differs from the sensor's.
    const std::string saved = dir.filePath("live.dat").toStdString();
    const std::string other = dir.filePath("other.dat").toStdString();
    // Starts from the image read on connecting and changes just two words: the power setting, and
    // word 25, which is teach table row 2, column X.
    std::vector<uint16_t> loaded(conn.pp, conn.pp + ImageWords);
    loaded[0] = 321;
    loaded[15 + 5 * 2] = 2222;
    std::string text;
    for (uint16_t word : loaded)
        text += std::to_string(word) + "\n";
    testenv::WriteFile(other, text);

    struct Case {
        const char *what;
        int button;
        std::string file;
    };
    const Case cases[] = {{"save", id::ButtonSend, saved}, {"load", id::ButtonGet, other}};
    // With the file as target the same SEND and GET buttons save and load, so nothing but the
    // target differs from the SEND above that ended polling.
    conn.target = DATFILE;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        sim->ClearRequests();
        popups.fileAnswers.push_back(c.file);
        // Stays 0 if the callback never ran, which the assertion after GO catches. A last cycle
        // later than doneAt shows that polling outlived the transfer; STOP comes 400 ms after the
        // transfer starts to leave room for it.
        double doneAt = 0;
        After(200, [&] {
            Commit(c.button);
            doneAt = rte::Timer();
        });
        After(600, [] { Commit(id::ButtonStop); });
        Commit(id::ButtonGo);
        ASSERT_GT(doneAt, 0);
        EXPECT_GT(Cycles().back().time, doneAt) << "polling went on after the " << c.what;
        EXPECT_EQ(Cycles().back().bytes, ExpectedFrame(5, conn.pp));
    }
    EXPECT_TRUE(std::filesystem::exists(saved));
    EXPECT_EQ(testenv::ProgramImage(), loaded) << "the last requests carried the loaded set";
    EXPECT_EQ(testenv::CtrlValue(id::SlidePower), 321);
    EXPECT_EQ(Timeouts(), 0);
}

TEST_F(PollingTest, HungUpSensorEndsPollingAndAReconnectResumes) {
    conn.InitRS232(1);
    sim->SetFault({sim::Fault::HangUp, 5, 2});
    Commit(id::ButtonGo);
    EXPECT_EQ(Cycles().size(), 2u);
    EXPECT_EQ(Status(), "TIMEOUT");
    EXPECT_EQ(Timeouts(), 1);

    // Clearing the fault does not bring the connection back; the test reconnects through the PORT
    // control before it presses GO again.
    sim->SetFault({});
    sim->ClearRequests();
    SetCtrlVal(panel::panel, id::EditConnect, 1);
    Commit(id::EditConnect);
    After(300, [] { Commit(id::ButtonStop); });
    Commit(id::ButtonGo);
    EXPECT_GE(Cycles().size(), 2u);
    EXPECT_EQ(Timeouts(), 1);
}

TEST_F(PollingTest, WithoutAnOpenPortTheFirstCycleFails) {
    const double start = rte::Timer();
    Commit(id::ButtonGo);
    // GO with no port open does not fail at once: the cycle still takes the full reply wait of 2 s
    // before the usual timeout.
    EXPECT_GE(rte::Timer() - start, 2.0);
    EXPECT_EQ(Status(), "TIMEOUT");
    EXPECT_EQ(Timeouts(), 1);
    EXPECT_EQ(conn.poll, 0);
}

// A colour a sensor can measure: X and Y follow from RED, GREEN and BLUE
// exactly (1200 * 4095 / 3900 = 1260, 2100 * 4095 / 3900 = 2205).
constexpr sim::Measurement Real{1200, 2100, 600, 1260, 2205, 1300, 3};

// The fixed seed gives the same words on each run with a given standard library, so the case that
// expects them to be refused does not pass or fail by chance. The braces call w() from left to
// right.
sim::Measurement RandomWords() {
    std::mt19937 rng(16);
    std::uniform_int_distribution<int> word(0, 0xFFFF);
    auto w = [&] { return static_cast<uint16_t>(word(rng)); };
    return {w(), w(), w(), w(), w(), w(), w()};
}

// Each case follows a real colour through one GO: a plausible reply is shown
// and taken into the history, a damaged one leaves everything at the real
// colour, greys the displays and is counted, and polling goes on unasked.
TEST_F(PollingTest, DamagedReplyLeavesTheLastGoodMeasurementAndPollingGoesOn) {
    struct Case {
        const char *what;
        sim::Measurement reply;
        bool plausible;
    };
    // The pairs of cases sit on either side of each limit. With RED 1200 of a sum of 3900, X
    // should be 1260, so 1301 is 41 off and passes while 1302 is refused. For {1, 1, 0} the
    // formula gives 2047.5 for both, so 2048 and 2049 each fit it and only their sum, 4097, is
    // refused. With no light the sum of RED, GREEN and BLUE is 0 and there is no formula to hold X
    // and Y to.
    const Case cases[] = {
        {"a real colour", Real, true},
        {"X at the full scale", {4095, 0, 0, 4095, 0, 1365, 255}, true},
        {"X above it, no light", {0, 0, 0, 4096, 0, 0, 255}, false},
        {"Y at the full scale", {0, 4095, 0, 0, 4095, 1365, 0}, true},
        {"Y above it, no light", {0, 0, 0, 0, 4096, 0, 255}, false},
        {"X + Y one above the line", {1, 1, 0, 2048, 2048, 0, 255}, true},
        {"X + Y two above the line", {1, 1, 0, 2048, 2049, 0, 255}, false},
        {"no light: X and Y unbound by RGB", {0, 0, 0, 2000, 1000, 0, 255}, true},
        {"C-No 14", {1200, 2100, 600, 1260, 2205, 1300, 14}, true},
        {"C-No 15", {1200, 2100, 600, 1260, 2205, 1300, 15}, false},
        {"C-No 254", {1200, 2100, 600, 1260, 2205, 1300, 254}, false},
        {"C-No 255, no colour", {1200, 2100, 600, 1260, 2205, 1300, 255}, true},
        {"X 41 above its formula", {1200, 2100, 600, 1301, 2205, 1300, 3}, true},
        {"X 42 above its formula", {1200, 2100, 600, 1302, 2205, 1300, 3}, false},
        {"Y 41 below its formula", {1200, 2100, 600, 1260, 2164, 1300, 3}, true},
        {"Y 42 below its formula", {1200, 2100, 600, 1260, 2163, 1300, 3}, false},
        {"X and Y swapped", {1200, 2100, 600, 2205, 1260, 1300, 3}, false},
        {"noise on the line", {1200, 2100, 600, 43777, 2205, 1300, 39409}, false},
        {"random bytes", RandomWords(), false},
    };
    conn.InitRS232(1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        popups.messages.clear();
        std::fill(std::begin(view::alldata), std::end(view::alldata), -1.0);
        // The real colour goes first, so a refused second reply has a known good measurement to
        // fall back on and the history holds one sample instead of two.
        QueueMeasurements({Real, c.reply});
        Stream(2);
        ExpectLive(c.plausible ? c.reply : Real);
        EXPECT_EQ(TakenSamples(), c.plausible ? 2 : 1);
        EXPECT_EQ(conn.ndamaged, c.plausible ? 0 : 1);
        EXPECT_EQ(Greyed(), !c.plausible);
        EXPECT_TRUE(popups.messages.empty());
    }
}

TEST_F(PollingTest, EveryOtherReplyDamagedIsCountedAndGoStaysLit) {
    conn.InitRS232(1);
    sim->ClearRequests();
    // The 2 damages every second reply: of six cycles the second, fourth and sixth, which gives
    // the count of 3 in the tooltip and leaves the fifth as the last good one.
    sim->SetFault({sim::Fault::Garbage, 5, 2});
    bool litThroughout = true;
    QTimer watch;
    // A timer of 0 ms fires on each pass of the event loop, and &= keeps a single dark moment on
    // record even if GO lights up again.
    QObject::connect(&watch, &QTimer::timeout,
                     [&] { litThroughout &= testenv::CtrlValue(id::ButtonGo) == 1; });
    watch.start(0);
    Stream(6);
    EXPECT_TRUE(litThroughout);
    EXPECT_EQ(testenv::CtrlValue(id::ButtonGo), 0) << "GO looks normal again";
    EXPECT_EQ(Timeouts(), 0);
    EXPECT_TRUE(popups.messages.empty());
    const std::vector<sim::Request> cycles = Cycles();
    ASSERT_EQ(cycles.size(), 6u);
    ExpectShown(cycles[4]); // the sixth was damaged
    EXPECT_TRUE(Greyed());
    EXPECT_TRUE(std::regex_match(StatusTip(), std::regex("3 damaged replies since GO, last at "
                                                         "[0-2][0-9]:[0-5][0-9]:[0-5][0-9]")))
        << StatusTip();

    sim->SetFault({});
    Stream(1);
    EXPECT_FALSE(Greyed()) << "a good reply is current again";
    EXPECT_EQ(StatusTip(), "") << "a new GO, a new count";
}

// Only damaged replies in a row end polling: six spread over one GO, each
// followed by a good one, are counted and GO goes on.
TEST_F(PollingTest, DamagedRepliesSpreadOverOneGoDoNotEndIt) {
    conn.InitRS232(1);
    sim->ClearRequests();
    // Replies 2, 4, 6, 8, 10 and 12 are damaged. Six is more than the five in a row that end
    // polling, so the test would fail if good replies in between did not restart that run.
    sim->SetFault({sim::Fault::Garbage, 5, 2});
    Stream(12);
    EXPECT_EQ(Cycles().size(), 12u) << "polling ran until STOP";
    EXPECT_EQ(conn.ndamaged, 6);
    EXPECT_EQ(Timeouts(), 0);
    EXPECT_NE(Status(), "TIMEOUT");
}

// What the status tooltip says after each failed cycle; the displays stay greyed.
TEST_F(PollingTest, FailedCycleTellsWhatHappenedInTheStatusTooltip) {
    struct Case {
        sim::Fault fault;
        size_t cycles;   // until polling ends
        std::string tip; // what happened, then what to check
    };
    // A full measurement reply is seven words, 14 bytes, hence 13 of 14 for the short one and 14 +
    // 1 for the long one. The last text stops before the time of day, which differs on each run.
    const Case cases[] = {
        {sim::Fault::NoReply, 1, std::string("TIMEOUT: no byte within 2.0 s\n") + AdviceNoReply},
        {sim::Fault::ShortReply, 1,
         std::string("TIMEOUT: 13 of 14 bytes within 2.0 s\n") + AdviceCutReply},
        {sim::Fault::ExtraByte, 1, std::string("TIMEOUT: 14 + 1 bytes\n") + AdviceLongReply},
        {sim::Fault::Garbage, DamagedLimit,
         std::string("TIMEOUT: damaged values in 5 replies in a row\n") + AdviceDamaged +
             "\n5 damaged replies since GO, last at "},
    };
    conn.InitRS232(1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tip);
        popups.messages.clear();
        Stream(1); // a good reply first
        // Copied before the log is cleared, because this is the measurement that must still show
        // after the failure.
        const sim::Request good = Cycles().back();
        sim->ClearRequests();
        sim->SetFault({c.fault, 5, 1});
        // No STOP is scheduled: the failure alone has to end polling, after one cycle or, for
        // damaged values, after DamagedLimit cycles.
        Commit(id::ButtonGo);
        sim->SetFault({});
        EXPECT_EQ(Cycles().size(), c.cycles);
        EXPECT_EQ(Status(), "TIMEOUT");
        EXPECT_EQ(Timeouts(), 1);
        EXPECT_EQ(conn.poll, 0);
        // rfind with start 0 finds the text only at the very beginning, so this is a prefix check
        // that lets the time follow.
        EXPECT_EQ(StatusTip().rfind(c.tip, 0), 0u) << StatusTip();
        ExpectShown(good);
        EXPECT_TRUE(Greyed());
        EXPECT_EQ(testenv::CtrlValue(id::ButtonGo), 0);
    }
}

TEST_F(PollingTest, GoAfterZoomShowsTheLivePlane) {
    conn.InitRS232(1);
    Commit(id::ButtonZoom);
    int zoom = -1;
    GetCtrlAttribute(panel::panel, id::GraphData2, AttrZPlanePosition, &zoom);
    // Makes sure the zoom really moved the graph to 0; otherwise finding 100 after GO would not
    // show that GO put it back.
    ASSERT_EQ(zoom, 0);
    Stream(2);
    GetCtrlAttribute(panel::panel, id::GraphData2, AttrZPlanePosition, &zoom);
    EXPECT_EQ(zoom, 100);
    ExpectShown(Cycles().back());
}

} // namespace

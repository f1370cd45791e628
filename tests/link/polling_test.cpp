// GO and STOP: the measurement loop against the virtual sensor.
#include "app/startup.h"
#include "link/image.h"
#include "link/polling.h"
#include "link/transactions.h"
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
#include <filesystem>
#include <functional>

using namespace varnik;
using namespace varnik::link;
using namespace varnik::rte;
using testenv::ExpectedFrame;
namespace id = panel::id;

namespace {

class PollingTest : public testenv::WithSim<> {
  protected:
    static void After(int milliseconds, std::function<void()> action) {
        QTimer::singleShot(milliseconds, std::move(action));
    }
    static uint16_t Word(const std::vector<uint8_t> &reply, int i) {
        return static_cast<uint16_t>(reply.at(2 * i) << 8 | reply.at(2 * i + 1));
    }
    // The live values match the reply to this request.
    static void ExpectShown(const sim::Request &r) {
        const uint16_t *live[] = {&dataR, &dataG, &dataB, &dataX, &dataY, &dataINT, &dataCOL};
        for (int i = 0; i < DataWords; ++i)
            EXPECT_EQ(*live[i], Word(r.reply, i)) << i;
        double x = 0, y = 0;
        GetGraphCursor(panel::panel, id::GraphData1, 1, &x, &y);
        EXPECT_EQ(x, dataX);
        EXPECT_EQ(y, dataY);
    }
    // The history sample `back` places before the newest holds this reply.
    static void ExpectSample(int back, const sim::Request &r) {
        const double *sample =
            view::alldata + view::HistoryChannels * (view::HistorySamples - 1 - back);
        const int words[] = {0, 1, 2, 5, 6}; // RED, GREEN, BLUE, INT, C-No
        for (int channel = 0; channel < 5; ++channel)
            EXPECT_EQ(sample[channel], Word(r.reply, words[channel])) << "channel " << channel;
    }
    std::vector<sim::Request> Cycles() const {
        std::vector<sim::Request> out;
        for (const sim::Request &r : sim->Requests())
            if (r.bytes[3] == 5) out.push_back(r);
        return out;
    }
};

TEST_F(PollingTest, GoPollsAfterThePacingDelayUntilStop) {
    InitRS232(1);
    target = EEPROM;
    SendPara();
    const double sendBegan = transbeg;
    const uint16_t line[] = {1, 2};
    PlotXY(panel::panel, id::GraphData1, line, line, 2, 5, 12, 0, 1, 0xFF0000);
    After(700, [] { Commit(id::ButtonStop); }); // the pacing wait takes 0.3 s of it
    Commit(id::ButtonGo);
    EXPECT_EQ(poll, 0);

    const std::vector<sim::Request> cycles = Cycles();
    ASSERT_GE(cycles.size(), 2u);
    EXPECT_GE(cycles[0].time, sendBegan + 0.3) << "GO waits out the pacing delay";
    for (const sim::Request &r : cycles)
        EXPECT_EQ(r.bytes, ExpectedFrame(5, pp));
    ExpectShown(cycles.back());
    EXPECT_EQ(Timeouts(), 0);

    const std::vector<PlotInfo> plots = GetGraphPlots(panel::panel, id::GraphData1);
    ASSERT_EQ(plots.size(), 1u) << "earlier plots are gone";
    EXPECT_EQ(plots[0].color, 0xA0A0A0);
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
    InitRS232(1);
    transbeg = 0; // no pacing
    After(30, [] { Commit(id::ButtonStop); });
    Commit(id::ButtonGo);
    const std::vector<sim::Request> cycles = Cycles();
    ASSERT_EQ(cycles.size(), 1u);
    ExpectShown(cycles[0]);
    EXPECT_EQ(Timeouts(), 0);
}

TEST_F(PollingTest, NestedGoIsEndedByOneStop) {
    InitRS232(1);
    bool outerRunning = false, innerReturned = false;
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
    EXPECT_EQ(poll, 0);
    const size_t cycles = Cycles().size();
    EXPECT_GE(cycles, 2u);
    EXPECT_EQ(GetGraphPlots(panel::panel, id::GraphData1).size(), 1u);
    testenv::Settle(200);
    EXPECT_EQ(Cycles().size(), cycles);
}

TEST_F(PollingTest, WrongSizedReplyEndsPollingAndKeepsTheLastGoodValues) {
    InitRS232(1);
    sim->SetFault({sim::Fault::ExtraByte, 5, 3}); // the third reply has 15 bytes
    Commit(id::ButtonGo);
    const std::vector<sim::Request> cycles = Cycles();
    ASSERT_EQ(cycles.size(), 3u);
    ExpectShown(cycles[1]);
    ExpectSample(0, cycles[1]); // the failed cycle added no sample
    ExpectSample(1, cycles[0]);
    EXPECT_EQ(Status(), "TIMEOUT");
    EXPECT_EQ(Timeouts(), 1);
    EXPECT_EQ(poll, 0);
}

TEST_F(PollingTest, SendToTheSensorEndsPollingFileTransfersDoNot) {
    InitRS232(1);
    After(200, [] { Commit(id::ButtonSend); });
    Commit(id::ButtonGo);
    ASSERT_TRUE(sim->WaitRequests(Cycles().size() + 3, 2.0));
    EXPECT_EQ(Orders().back(), 1) << "the SEND frame came last";

    // A set on file that differs from the sensor's.
    const std::string saved = dir.filePath("live.dat").toStdString();
    const std::string other = dir.filePath("other.dat").toStdString();
    std::vector<uint16_t> loaded(pp, pp + ImageWords);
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
    target = DATFILE;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        sim->ClearRequests();
        popups.fileAnswers.push_back(c.file);
        double doneAt = 0;
        After(200, [&] {
            Commit(c.button);
            doneAt = rte::Timer();
        });
        After(600, [] { Commit(id::ButtonStop); });
        Commit(id::ButtonGo);
        ASSERT_GT(doneAt, 0);
        EXPECT_GT(Cycles().back().time, doneAt) << "polling went on after the " << c.what;
        EXPECT_EQ(Cycles().back().bytes, ExpectedFrame(5, pp));
    }
    EXPECT_TRUE(std::filesystem::exists(saved));
    EXPECT_EQ(testenv::ProgramImage(), loaded) << "the last requests carried the loaded set";
    EXPECT_EQ(testenv::CtrlValue(id::SlidePower), 321);
    EXPECT_EQ(Timeouts(), 0);
}

TEST_F(PollingTest, HungUpSensorEndsPollingAndAReconnectResumes) {
    InitRS232(1);
    sim->SetFault({sim::Fault::HangUp, 5, 2});
    Commit(id::ButtonGo);
    EXPECT_EQ(Cycles().size(), 2u);
    EXPECT_EQ(Status(), "TIMEOUT");
    EXPECT_EQ(Timeouts(), 1);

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
    EXPECT_GE(rte::Timer() - start, 2.0);
    EXPECT_EQ(Status(), "TIMEOUT");
    EXPECT_EQ(Timeouts(), 1);
    EXPECT_EQ(poll, 0);
}

} // namespace

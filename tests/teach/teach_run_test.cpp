// TEACH DATA TO with SAMPLES above 1 against a virtual sensor on port 1: the
// run takes the next SAMPLES plausible measurements during GO and writes the
// row once; every way of cancelling leaves the table as it was.
#include "link/image.h"
#include "link/protocol.h"
#include "panel/connection.h"
#include "panel/globals.h"
#include "panel/help_texts.h"
#include "rte/serial.h"
#include "sim/sensor.h"
#include "teach/circles.h"
#include "teach/row_spread.h"
#include "teach/run_stats.h"
#include "teach/table_undo.h"
#include "teach/teach_in.h"
#include "teach/teach_run.h"
#include "tests/support/sim_fixture.h"
#include "tests/teach/teach_fixture.h"
#include "view/groups.h"
#include "view/transfer_line.h"

#include <QTimer>
#include <functional>
#include <vector>

using namespace varnik;
using namespace varnik::rte;
using teachtest::Row;
namespace id = panel::id;

namespace {

constexpr int TableStart = link::TableWord; // image word of row 0, X

// A measurement whose X, Y and INT follow from its RED, GREEN and BLUE.
sim::Measurement Measured(uint16_t r, uint16_t g, uint16_t b) {
    const uint32_t sum = uint32_t{r} + g + b;
    return {r,
            g,
            b,
            static_cast<uint16_t>(r * 4095u / sum),
            static_cast<uint16_t>(g * 4095u / sum),
            static_cast<uint16_t>(sum / 3),
            sim::NoColour};
}

// Readings of a sensor with noise on its channels, from a fixed seed.
std::vector<sim::Measurement> NoisyReadings(int n, double noise, uint32_t seed) {
    sim::Sensor sensor(seed);
    sensor.SetNoise(noise);
    std::vector<sim::Measurement> readings;
    for (int i = 0; i < n; ++i)
        readings.push_back(sensor.Measure());
    return readings;
}

std::vector<teach::Reading> AsReadings(const std::vector<sim::Measurement> &ms) {
    std::vector<teach::Reading> readings;
    for (const sim::Measurement &m : ms)
        readings.push_back({m.red, m.green, m.blue, m.x, m.y, m.intensity});
    return readings;
}

class TeachRunTest : public testenv::WithSim<teachtest::TeachTest> {
  protected:
    void SetUp() override {
        WithSim::SetUp();
        panel::conn.InitRS232(1); // reads the sensor's parameters into the panel
        view::ParaInVis();
        SetCtrlVal(panel::panel, id::Evalmode, 0);
        SetCtrlVal(panel::panel, id::EditPmod, 0);
        SetCtrlVal(panel::panel, id::EditNo, 3);
        SetCtrlVal(panel::panel, id::RadioInc, 1);
    }
    struct Step {
        int at; // measurement requests the sensor has seen
        std::function<void()> action;
    };
    // Presses GO and runs each step once the sensor has seen its number of
    // measurement requests; STOP follows at `stopAt`, unless polling ended before.
    void Stream(std::vector<Step> steps, int stopAt) {
        sim->ClearRequests();
        size_t next = 0;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            const int n = Measurements();
            if (next < steps.size() && n >= steps[next].at) steps[next++].action();
            if (n >= stopAt) Click(id::ButtonStop);
        });
        timer.start(0);
        Click(id::ButtonGo);
    }
    // After `at` measurements, the sensor's next replies are `replies` and
    // TEACH DATA TO is pressed.
    Step TeachFrom(int at, std::vector<sim::Measurement> replies) {
        return {at, [this, replies] {
                    sim->WithSensor(
                        [&](sim::Sensor &s) { s.queued.assign(replies.begin(), replies.end()); });
                    pressedAt_ = Measurements();
                    Click(id::ButtonTeachDataTo);
                }};
    }
    static std::string Caption() {
        std::string caption;
        GetCtrlAttribute(panel::panel, id::ButtonTeachDataTo, AttrLabelText, &caption);
        return caption;
    }
    static bool Dimmed(int control) {
        int dimmed = 0;
        GetCtrlAttribute(panel::panel, control, AttrDimmed, &dimmed);
        return dimmed != 0;
    }
    // The reading dots on a colour plane graph, by colour.
    static std::vector<std::pair<int, size_t>> Dots(int graph = id::GraphData1) {
        std::vector<std::pair<int, size_t>> dots;
        for (const PlotInfo &p : GetGraphPlots(panel::panel, graph))
            if (p.kind == PlotInfo::Dots) dots.emplace_back(p.color, p.xs.size());
        return dots;
    }
    static size_t DotCount(int graph = id::GraphData1) {
        size_t n = 0;
        for (const auto &[color, count] : Dots(graph))
            n += count;
        return n;
    }
    static std::string Line() {
        std::string line;
        GetCtrlVal(panel::panel, id::DispTransfer, &line);
        return line;
    }
    static void SetSamples(int n) { SetCtrlVal(panel::panel, id::EditSamples, n); }

    int pressedAt_ = 0; // measurement requests when TEACH DATA TO was pressed
};

// While the run collects the button counts the readings, No.: and SAMPLES
// take no changes and the readings appear as dots; the complete run is
// written once, one step to undo, and SEND carries it to the sensor.
TEST_F(TeachRunTest, RunWritesTheMeanOnceAndSendCarriesIt) {
    SetSamples(20);
    const std::vector<sim::Measurement> replies = NoisyReadings(20, 20, 5);
    const teach::RunCells expected = teach::TeachRun(AsReadings(replies), 0, 0);
    const Row before = CellRow(3);
    Stream({TeachFrom(2, replies),
            {12,
             [&] {
                 const int k = Measurements() - pressedAt_;
                 EXPECT_EQ(Caption(), "TEACHING " + std::to_string(k) + "/20");
                 EXPECT_TRUE(Dimmed(id::EditNo));
                 EXPECT_TRUE(Dimmed(id::EditSamples));
                 EXPECT_EQ(CellRow(3), before) << "nothing is written before the run is complete";
                 EXPECT_EQ(Dots(), (std::vector<std::pair<int, size_t>>(static_cast<size_t>(k),
                                                                        {teach::sicolarr[3], 1u})));
             }}},
           25);
    const Row taught{expected.cells[0], expected.cells[1], expected.cells[2], expected.cells[3],
                     expected.cells[4]};
    EXPECT_EQ(CellRow(3), taught);
    EXPECT_GE(taught[2], teach::ThreeSpread(expected.spread.xy));
    EXPECT_GT(expected.spread.xy, 10) << "the noise shows in the spread";
    EXPECT_EQ(Caption(), "TEACH DATA TO");
    EXPECT_FALSE(Dimmed(id::EditNo));
    EXPECT_FALSE(Dimmed(id::EditSamples));
    EXPECT_EQ(Value(id::EditNo), 4);
    EXPECT_EQ(testenv::TransferNote(), "TEACH row 3 done");
    EXPECT_EQ(DotCount(), 20u);
    const teach::RowSpread *spread = teach::SpreadOf(3);
    ASSERT_NE(spread, nullptr);
    EXPECT_EQ(spread->readings, 20);
    EXPECT_DOUBLE_EQ(spread->xy, expected.spread.xy);

    Stream({}, 2); // GO clears the plane; the dots stay until the row is taught again
    EXPECT_EQ(DotCount(), 20u);
    Click(id::ButtonZoom); // and the zoom shows them over the circles
    EXPECT_EQ(DotCount(id::GraphData2), 20u);

    sim->ClearRequests();
    Click(id::ButtonSend);
    ASSERT_TRUE(sim->WaitRequests(1, 2.0));
    const sim::Image ram = SimRam();
    for (int w = 0; w < 5; ++w)
        EXPECT_EQ(ram[TableStart + 15 + w], taught[w]) << w;

    teach::UndoTableStep();
    EXPECT_EQ(CellRow(3), before) << "the whole run is one step";
    EXPECT_EQ(Value(id::EditNo), 3) << "No.: goes back";
    EXPECT_EQ(DotCount(id::GraphData2), 0u) << "the run's dots go";
    EXPECT_EQ(teach::SpreadOf(3), nullptr);
    teach::RedoTableStep();
    EXPECT_EQ(CellRow(3), taught);
    EXPECT_EQ(Value(id::EditNo), 4);
    EXPECT_EQ(DotCount(id::GraphData2), 20u);
    EXPECT_EQ(teach::SpreadOf(3)->readings, 20);
    EXPECT_TRUE(popups.messages.empty());
}

// A damaged reply in the middle of the run is skipped, as the displays skip it.
TEST_F(TeachRunTest, DamagedReplyInTheRunIsSkipped) {
    SetSamples(4);
    const sim::Measurement a = Measured(1200, 2100, 600), b = Measured(1210, 2080, 610),
                           c = Measured(1190, 2120, 590), d = Measured(1205, 2090, 605);
    const sim::Measurement damaged{1200, 2100, 600, 43777, 2205, 1300, 39409};
    Stream({TeachFrom(2, {a, b, damaged, c, d})}, 10);
    const teach::RunCells expected = teach::TeachRun(AsReadings({a, b, c, d}), 0, 0);
    EXPECT_EQ(CellRow(3), (Row{expected.cells[0], expected.cells[1], expected.cells[2],
                               expected.cells[3], expected.cells[4]}));
    EXPECT_EQ(teach::SpreadOf(3)->readings, 4);
}

// Readings far apart are taught, with a warning on the transfer line.
TEST_F(TeachRunTest, WideRunIsTaughtWithAWarning) {
    SetSamples(2);
    const sim::Measurement grey = Measured(1000, 1000, 1000), red = Measured(2000, 500, 500);
    Stream({TeachFrom(2, {grey, red})}, 6);
    const teach::RunCells expected = teach::TeachRun(AsReadings({grey, red}), 0, 0);
    EXPECT_EQ(Cell(3, 2), expected.cells[2]);
    EXPECT_EQ(Line(), "TEACH row 3 done " + Line().substr(17, 8) +
                          " | row 3: readings spread widely (\xb1" +
                          std::to_string(teach::ThreeSpread(expected.spread.xy)) +
                          "); check distance and mounting | " + view::ChangesMark);
}

// In a contrast mode the run resets the table and writes UL and LL of row 0.
TEST_F(TeachRunTest, ContrastRunWritesRowZero) {
    SetCtrlVal(panel::panel, id::Evalmode, 3);
    SetSamples(3);
    const std::vector<sim::Measurement> replies = {
        Measured(500, 3990, 100), Measured(500, 4000, 100), Measured(500, 4010, 100)};
    Stream({TeachFrom(2, replies)}, 8);
    EXPECT_EQ(CellRow(0), (Row{4095, 3795, 1, 1, 1}));
    EXPECT_EQ(CellRow(3), (Row{1, 1, 1, 1, 1}));
    EXPECT_EQ(Value(id::EditNo), 0);
    EXPECT_EQ(testenv::TransferNote(), "TEACH row 0 done");
}

// Pressing the button again, STOP, a failed cycle or a change of port cancel
// the run: the table stays, and the line says so.
TEST_F(TeachRunTest, EveryCancelLeavesTheTableAsItWas) {
    const struct {
        const char *name;
        std::function<void(TeachRunTest &)> cancel;
        bool endsPolling;
    } cases[] = {
        {"button again", [](TeachRunTest &) { Click(id::ButtonTeachDataTo); }, false},
        {"STOP", [](TeachRunTest &) { Click(id::ButtonStop); }, true},
        {"failed cycle",
         [](TeachRunTest &t) {
             t.sim->SetFault({sim::Fault::NoReply, 5, 1});
         },
         true},
        {"port change", [](TeachRunTest &) { Commit(id::EditConnect); }, true},
    };
    SetSamples(50);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const teach::TableCells before = teach::ReadTableCells();
        bool collectingAfter = true;
        Stream({TeachFrom(2, NoisyReadings(50, 20, 9)),
                {5, [&] { c.cancel(*this); }},
                {8, [&] { collectingAfter = teach::TeachRunCollecting(); }}},
               40);
        sim->SetFault({});
        EXPECT_EQ(Measurements() < 40, c.endsPolling) << "cancelled by the case, not by STOP";
        if (!c.endsPolling) {
            EXPECT_FALSE(collectingAfter);
        }
        EXPECT_EQ(teach::ReadTableCells(), before);
        EXPECT_EQ(testenv::TransferNoteText(), "TEACH row 3 cancelled");
        EXPECT_EQ(Caption(), "TEACH DATA TO");
        EXPECT_FALSE(Dimmed(id::EditNo));
        EXPECT_FALSE(Dimmed(id::EditSamples));
        EXPECT_FALSE(teach::TeachRunCollecting());
        EXPECT_EQ(teach::SpreadOf(3), nullptr);
        EXPECT_TRUE(Dots().empty()) << "the run's dots go with it";
        EXPECT_EQ(Value(id::EditNo), 3);
    }
    EXPECT_TRUE(popups.questions.empty()) << "the port changed without a question";
    EXPECT_EQ(popups.count(panel::WarningTitle, panel::InfoTimeout), 1) << "the failed cycle";
}

TEST_F(TeachRunTest, SeveralSamplesNeedGo) {
    panel::conn.measured = true;
    SetSamples(5);
    const teach::TableCells before = teach::ReadTableCells();
    Click(id::ButtonTeachDataTo);
    EXPECT_EQ(teach::ReadTableCells(), before);
    EXPECT_EQ(testenv::TransferNoteText(), panel::NoteTeachNeedsGo);
    EXPECT_EQ(Caption(), "TEACH DATA TO");
    EXPECT_FALSE(teach::TeachRunCollecting());
}

// SAMPLES 1 is the teach-in of the last measurement, cell for cell, in every
// mode and power mode.
TEST_F(TeachRunTest, OneSampleIsTheSingleTeachIn) {
    panel::conn.measured = true;
    panel::conn.dataR = 1500, panel::conn.dataG = 4000, panel::conn.dataB = 90;
    panel::conn.dataX = 1100, panel::conn.dataY = 2900, panel::conn.dataINT = 1863;
    SetSamples(1);
    for (int mode : {0, 1, 2, 3, 4, 5, 9})
        for (int pmod : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", PMOD " << pmod);
            auto teach = [&](const std::function<void()> &press) {
                FillCells(7);
                SetCtrlVal(panel::panel, id::EditNo, 6);
                SetCtrlVal(panel::panel, id::Evalmode, mode);
                SetCtrlVal(panel::panel, id::EditPmod, pmod);
                press();
                return std::pair(teach::ReadTableCells(), Value(id::EditNo));
            };
            EXPECT_EQ(teach([] { Click(id::ButtonTeachDataTo); }), teach(teach::TeachDataTo));
        }
}

// A GET or a file load replaces the rows the runs measured: spreads and dots go.
TEST_F(TeachRunTest, GetForgetsSpreadsAndDots) {
    SetSamples(3);
    Stream({TeachFrom(2, NoisyReadings(3, 20, 4))}, 8);
    ASSERT_NE(teach::SpreadOf(3), nullptr);
    ASSERT_EQ(DotCount(), 3u);
    panel::conn.GetPara();
    EXPECT_EQ(teach::SpreadOf(3), nullptr);
    EXPECT_TRUE(Dots().empty());
}

} // namespace

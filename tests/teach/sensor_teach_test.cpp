// The colour teach with a virtual sensor on port 1, as the operator works it:
// teach from the live stream, send the table, and see the sensor find the colour.
#include "link/image.h"
#include "link/protocol.h"
#include "panel/connection.h"
#include "panel/globals.h"
#include "rte/serial.h"
#include "teach/teach_in.h"
#include "tests/support/sim_fixture.h"
#include "tests/teach/teach_fixture.h"
#include "view/groups.h"

#include <QTimer>
#include <functional>

using namespace varnik;
using namespace varnik::rte;
using teachtest::Row;
namespace id = panel::id;

namespace {

constexpr int TableStart = link::TableWord; // image word of row 0, X

class SensorTeachTest : public testenv::WithSim<teachtest::TeachTest> {
  protected:
    void SetUp() override {
        WithSim::SetUp();
        panel::conn.InitRS232(1); // reads the sensor's parameters into the panel
        SetCtrlVal(panel::panel, id::ParaVisible, 0);
        view::ParaInVis();
    }
    // Presses GO; during the stream `during` runs once after `at` measurements;
    // STOP follows `after` measurements later, unless polling ended before.
    void Stream(int at, const std::function<void()> &during, int after) {
        sim->ClearRequests();
        int doneAt = -1;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            const int n = Measurements();
            if (doneAt < 0 && n >= at) {
                doneAt = n;
                during();
            } else if (doneAt >= 0 && n >= doneAt + after) {
                Click(id::ButtonStop);
            }
        });
        timer.start(0);
        Click(id::ButtonGo);
    }
};

TEST_F(SensorTeachTest, TaughtRowIsTheColourTheSensorFindsAfterSend) {
    teach::ResetTable(); // the factory row 0 no longer matches
    SetCtrlVal(panel::panel, id::EditMaxcolNo, 4);
    SetCtrlVal(panel::panel, id::EditPmod, 0);
    SetCtrlVal(panel::panel, id::Evalmode, 0);
    SetCtrlVal(panel::panel, id::EditNo, 3);
    SetCtrlVal(panel::panel, id::RadioInc, 1);
    Row taught{};
    int teachAt = 0;
    Stream(
        3,
        [&] {
            teachAt = Measurements();
            taught = {panel::conn.dataX, panel::conn.dataY, 100, panel::conn.dataINT, 100};
            Click(id::ButtonTeachDataTo);
        },
        3);
    EXPECT_GT(Measurements(), teachAt); // teach-in left polling running
    EXPECT_EQ(CellRow(3), taught);
    EXPECT_EQ(Value(id::EditNo), 4);
    EXPECT_EQ(CellRow(2), (Row{1, 1, 1, 1, 1}));

    sim->ClearRequests();
    Click(id::ButtonSend);
    ASSERT_TRUE(sim->WaitRequests(1, 2.0));
    sim->WithSensor([&](sim::Sensor &s) {
        EXPECT_EQ(s.ram[6], 4); // MAXCOL-No.
        for (int w = 0; w < 5; ++w)
            EXPECT_EQ(s.ram[TableStart + 15 + w], taught[w]);
    });

    Stream(
        1, [] {}, 2);
    EXPECT_EQ(panel::conn.dataCOL, 3);
    EXPECT_EQ(Value(id::DispCOL), 3);
    EXPECT_TRUE(popups.messages.empty());
}

// Every drawing ends the stream at once; teach-in and reset let it run on.
TEST_F(SensorTeachTest, DrawingsEndPollingTeachInDoesNot) {
    const struct {
        int button;
        bool ends;
    } cases[] = {
        {id::ButtonApplyFromAll, true}, {id::ButtonZoom, true},        {id::AutoAdjust, true},
        {id::ButtonTeachDataTo, false}, {id::ButtonResetTable, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.button);
        int pressedAt = 0;
        Stream(
            2,
            [&] {
                pressedAt = Measurements();
                Click(c.button);
            },
            3);
        EXPECT_EQ(panel::conn.poll, 0);
        if (c.ends)
            EXPECT_EQ(Measurements(), pressedAt);
        else
            EXPECT_GE(Measurements(), pressedAt + 3);
    }
    EXPECT_TRUE(popups.messages.empty());
}

// A damaged reply right before TEACH DATA TO: the row gets the last good
// colour, and SEND carries that colour into the sensor.
TEST_F(SensorTeachTest, TeachInAfterADamagedReplyTakesTheLastGoodColour) {
    const sim::Measurement good{1200, 2100, 600, 1260, 2205, 1300, 255};
    const sim::Measurement damaged{1200, 2100, 600, 43777, 2205, 1300, 39409};
    sim->WithSensor([&](sim::Sensor &s) { s.queued = {good, damaged}; });
    SetCtrlVal(panel::panel, id::Evalmode, 0);
    SetCtrlVal(panel::panel, id::EditPmod, 0);
    SetCtrlVal(panel::panel, id::EditNo, 2);
    Stream(
        2, [&] { Click(id::ButtonTeachDataTo); }, 1);
    const Row taught{1260, 2205, 100, 1300, 100};
    EXPECT_EQ(CellRow(2), taught);

    sim->ClearRequests();
    Click(id::ButtonSend);
    ASSERT_TRUE(sim->WaitRequests(1, 2.0));
    const sim::Image ram = SimRam();
    for (int w = 0; w < 5; ++w)
        EXPECT_EQ(ram[TableStart + 10 + w], taught[w]) << w;
    EXPECT_TRUE(popups.messages.empty());
}

} // namespace

// GET, a parameter file load and GO against the virtual sensor, as the
// operator sees them on the panel.
#include "command/buttons.h"
#include "link/image.h"
#include "link/protocol.h"
#include "panel/connection.h"
#include "panel/globals.h"
#include "rte/arrayfile.h"
#include "rte/serial.h"
#include "teach/circles.h"
#include "tests/support/sim_fixture.h"
#include "tests/view/view_fixture.h"
#include "view/live_display.h"
#include "view/source_view.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

using namespace varnik;

namespace {

using viewtest::ViewTest;
namespace id = panel::id;

constexpr int TableStart = link::TableWord; // image word of row 0, X

// Port 1 leads to a virtual sensor on a pseudo-terminal.
class SensorTest : public testenv::WithSim<ViewTest> {
  protected:
    using ViewTest::Commit;
    void SetUp() override {
        WithSim::SetUp();
        panel::conn.InitRS232(1);
        popups.messages.clear();
    }
    // The sensor's RAM: settings, then row 0 of the teach table.
    void SetSensorRam(const std::array<uint16_t, 9> &settings,
                      const std::array<uint16_t, 5> &row0) {
        sim->WithSensor([&](sim::Sensor &s) {
            std::copy(settings.begin(), settings.end(), s.ram.begin());
            std::copy(row0.begin(), row0.end(), s.ram.begin() + TableStart);
        });
    }
    // Presses GO, and STOP once `cycles` measurements were requested.
    void Stream(int cycles) {
        sim->ClearRequests();
        QTimer stop;
        QObject::connect(&stop, &QTimer::timeout, [&] {
            if (Measurements() >= cycles)
                command::CBF_ButtonStop(panel::panel, id::ButtonStop, rte::EventCommit, nullptr, 0,
                                        0);
        });
        stop.start(0);
        command::CBF_ButtonGo(panel::panel, id::ButtonGo, rte::EventCommit, nullptr, 0, 0);
    }
    static void ChooseSource(int value) {
        Set(id::SelectSource, value);
        Commit(view::CBF_SelectSource, id::SelectSource);
    }
};

TEST_F(SensorTest, GetShowsAContrastModeWithItsForcedSettings) {
    // power, pmod, average, evalmode, hold, intlim, maxcolno, outmode, trigger
    SetSensorRam({600, 1, 4, 3, 10, 100, 5, 0, 1}, {2150, 1850, 0, 0, 0});
    command::CBF_ButtonGet(panel::panel, id::ButtonGet, rte::EventCommit, nullptr, 0, 0);

    EXPECT_EQ(Value(id::Evalmode), 3);
    EXPECT_EQ(ColumnLabel(1), "UL");
    EXPECT_EQ(ColumnLabel(3), "");
    EXPECT_EQ(Cell(1, 1), 2150);
    EXPECT_EQ(Cell(2, 1), 1850);
    EXPECT_EQ(Value(id::SlidePower), 600);
    EXPECT_EQ(Value(id::EditTrigger), 0);
    EXPECT_EQ(Value(id::EditIntlim), 0);
    EXPECT_EQ(Value(id::EditMaxcolNo), 1);
    EXPECT_EQ(Value(id::EditOutmode), 1);
    EXPECT_EQ(Value(id::EditPmod), 0);
    EXPECT_TRUE(Dimmed(id::EditTrigger) && Dimmed(id::EditPmod) && Dimmed(id::EditOutmode));
    EXPECT_FALSE(Dimmed(id::SlidePower));
    EXPECT_EQ(RowLabelColour(1), 0x008000);
    EXPECT_EQ(RowLabelColour(2), 0xFF0000);
    EXPECT_EQ(Warnings(), 0); // MAXCOL-No. 5 was forced to 1 before the check
    // The GREEN view with its limit lines.
    EXPECT_EQ(view::source, 3);
    EXPECT_TRUE(Visible(id::DispRAW));
    EXPECT_EQ(Attribute(id::DispRAW, rte::AttrTextBgColor), 0x00FF00);
    for (int t = 1; t <= 7; ++t)
        EXPECT_EQ(TraceVisible(t), t == 2 || t >= 6) << "trace " << t;
    // Received values stay in the globals until the panel is read again.
    EXPECT_EQ(panel::conn.trigger, 1);
    EXPECT_EQ(panel::conn.outmode, 0);
    EXPECT_EQ(panel::conn.maxcolno, 1);
}

TEST_F(SensorTest, FileLoadShowsItsModeAndWarnsAboutMaxcol) {
    uint16_t image[link::ImageWords] = {300, 0, 4, 5, 10, 100, 5, 0, 1};
    image[TableStart + 3] = 800;
    const std::string path = dir.filePath("fixed_trigger.dat").toStdString();
    std::string why;
    ASSERT_EQ(rte::ArrayToFile(path.c_str(), image, link::ImageWords, 5, &why), 0) << why;
    ChooseSource(2);

    panel::conn.target = link::DATFILE;
    popups.fileAnswers.push_back(path);
    command::CBF_ButtonGet(panel::panel, id::ButtonGet, rte::EventCommit, nullptr, 0, 0);

    EXPECT_EQ(Value(id::Evalmode), 5);
    EXPECT_EQ(Cell(4, 1), 800);
    EXPECT_EQ(Value(id::SelectSource), 0);
    EXPECT_TRUE(Visible(id::GraphData1));
    EXPECT_FALSE(Visible(id::GraphRaw1));
    EXPECT_TRUE(Dimmed(id::EditTrigger));
    EXPECT_FALSE(Dimmed(id::EditMaxcolNo));
    EXPECT_EQ(Value(id::EditMaxcolNo), 5);
    EXPECT_EQ(Warnings(), 1);
    EXPECT_EQ(RowLabelColour(5), 0x008000);
    EXPECT_EQ(RowLabelColour(6), 0xFF0000);
}

// Every source while GO streams; STOP and GO carry on with the same history.
TEST_F(SensorTest, StreamingFollowsEachSource) {
    Set(id::EditNo, 0); // the sensor's row 0: INT 800, ITO 200
    for (int s = 0; s <= 6; ++s) {
        SCOPED_TRACE(testing::Message() << "source " << s);
        ChooseSource(s);
        const std::vector<double> before(view::alldata + 693, view::alldata + 700);
        Stream(s + 2);
        const int cycles = Measurements();
        ASSERT_EQ(cycles, s + 2);
        EXPECT_EQ(panel::conn.poll, 0);
        EXPECT_EQ(popups.messages.size(), 0u);

        // One sample per reply, behind the one taken before STOP.
        const int previous = 693 - 7 * cycles;
        EXPECT_EQ(std::vector<double>(view::alldata + previous, view::alldata + previous + 7),
                  before);
        const double *newest = view::alldata + 693;
        EXPECT_EQ(newest[0], Value(id::DispRED));
        EXPECT_EQ(newest[3], Value(id::DispINT));
        EXPECT_EQ(newest[4], Value(id::DispCOL));
        if (s == 5) {
            EXPECT_EQ(newest[5], 1000);
            EXPECT_EQ(newest[6], 600);
        }
        if (s == 0) {
            double x = 0, y = 0;
            rte::GetGraphCursor(panel::panel, id::GraphData1, 1, &x, &y);
            EXPECT_EQ(x, Value(id::DispX));
            EXPECT_EQ(y, Value(id::DispY));
            continue;
        }
        const std::vector<double> red = rte::GetStripChartTrace(panel::panel, id::GraphRaw1, 1);
        ASSERT_FALSE(red.empty());
        EXPECT_EQ(red.back(), newest[0]);
        if (s >= 2 && s <= 4) {
            EXPECT_EQ(Value(id::DispRAW), newest[s - 2]);
        }
    }
}

// The zoom graph clicked into and sent back with a right click keeps no keys:
// an arrow key during GO neither moves its hidden cross nor ends polling.
TEST_F(SensorTest, ZoomGraphSentBackTakesNoArrowKeysDuringGo) {
    rte::DisplayPanel(panel::panel);
    QWidget *window = rte::PanelWidget(panel::panel);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    Commit(teach::CBF_ButtonZoom, id::ButtonZoom);
    QWidget *zoom = rte::CtrlWidget(panel::panel, id::GraphData2);
    QTest::mouseClick(zoom, Qt::LeftButton, {}, zoom->rect().center());
    ASSERT_TRUE(zoom->hasFocus());
    QTest::mouseClick(zoom, Qt::RightButton, {}, zoom->rect().center());
    EXPECT_EQ(Attribute(id::GraphData2, rte::AttrZPlanePosition), 100);
    double x0 = 0, y0 = 0;
    rte::GetGraphCursor(panel::panel, id::GraphData2, 1, &x0, &y0);

    sim->ClearRequests();
    int keyAt = 0;
    QTimer operate;
    QObject::connect(&operate, &QTimer::timeout, [&] {
        if (keyAt == 0 && Measurements() >= 2) {
            keyAt = Measurements();
            QWidget *focus = QApplication::focusWidget();
            QTest::keyClick(focus ? focus : window, Qt::Key_Left);
            QTest::keyClick(zoom, Qt::Key_Left);
        }
        if (keyAt > 0 && Measurements() >= keyAt + 3)
            command::CBF_ButtonStop(panel::panel, id::ButtonStop, rte::EventCommit, nullptr, 0, 0);
    });
    operate.start(0);
    command::CBF_ButtonGo(panel::panel, id::ButtonGo, rte::EventCommit, nullptr, 0, 0);

    EXPECT_GT(keyAt, 0);
    EXPECT_GE(Measurements(), keyAt + 3) << "polling went on after the key";
    double x = 0, y = 0;
    rte::GetGraphCursor(panel::panel, id::GraphData2, 1, &x, &y);
    EXPECT_EQ(x, x0);
    EXPECT_EQ(y, y0);
    EXPECT_TRUE(popups.messages.empty());
}

} // namespace

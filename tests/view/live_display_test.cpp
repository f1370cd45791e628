// Live values into the displays, the limit pair, the 100-sample history and
// the graph each source draws.
#include "link/image.h"
#include "panel/connection.h"
#include "panel/globals.h"
#include "tests/view/view_fixture.h"
#include "view/live_display.h"
#include "view/source_view.h"

#include <vector>

using namespace varnik;

namespace {

using viewtest::ViewTest;
namespace id = panel::id;

// Index of the newest sample's first channel: 99 older samples of 7 channels each, 99 * 7 = 693.
constexpr int Newest = 693;

class LiveDisplayTest : public ViewTest {
  protected:
    // Plays one sensor reply: the values go into the globals, SetPanelData takes them to the
    // displays, and ShowGraph draws for the current source. Each call moves the history on by one
    // sample, so view::source and the table cells must be set beforehand.
    static void Reply(uint16_t r, uint16_t g, uint16_t b, uint16_t x, uint16_t y, uint16_t in,
                      uint16_t col) {
        panel::conn.dataR = r;
        panel::conn.dataG = g;
        panel::conn.dataB = b;
        panel::conn.dataX = x;
        panel::conn.dataY = y;
        panel::conn.dataINT = in;
        panel::conn.dataCOL = col;
        view::SetPanelData();
        view::ShowGraph();
    }
    static std::vector<double> Trace(int trace) {
        return rte::GetStripChartTrace(panel::panel, id::GraphRaw1, trace);
    }
    // Picks one channel out of the interleaved history, oldest sample first. Channels count from 1
    // like the chart's traces: channel 2 is made of elements 1, 8, 15 and so on up to 694.
    static std::vector<double> Channel(int channel) {
        std::vector<double> values;
        for (int k = 0; k < view::HistorySamples; ++k)
            values.push_back(view::alldata[k * view::HistoryChannels + channel - 1]);
        return values;
    }
};

TEST_F(LiveDisplayTest, FirstReplyFillsTheDisplaysAndTheNewestSample) {
    view::source = 1;
    // For source 1 the limit pair comes from row 1, columns 1 and 2, and ends up as channels 6 and
    // 7.
    SetCell(1, 1, 2500);
    SetCell(2, 1, 900);
    Reply(1200, 2100, 600, 1234, 2149, 1300, 3);

    const std::pair<int, int> displays[] = {
        {id::DispRED, 1200}, {id::DispGREEN, 2100}, {id::DispBLUE, 600}, {id::DispX, 1234},
        {id::DispY, 2149},   {id::DispINT, 1300},   {id::DispCOL, 3}};
    for (auto [control, value] : displays)
        EXPECT_EQ(Value(control), value) << control;
    for (int i = 0; i < Newest; ++i)
        ASSERT_EQ(view::alldata[i], 0.0) << i;
    // The order of the channels within a sample: red, green, blue, INT, COL, upper limit, lower
    // limit. X and Y are displayed but not kept in the history.
    const double newest[] = {1200, 2100, 600, 1300, 3, 2500, 900};
    for (int c = 0; c < 7; ++c)
        EXPECT_EQ(view::alldata[Newest + c], newest[c]) << c;

    EXPECT_EQ(Attribute(id::GraphRaw1, rte::AttrPointsPerScreen), 101);
    for (int t = 1; t <= 7; ++t)
        EXPECT_EQ(Trace(t), Channel(t)) << "trace " << t;
}

TEST_F(LiveDisplayTest, HistoryKeepsTheLastHundredRepliesOldestFirst) {
    view::source = 6;
    // One reply more than the history holds. Each channel is a different function of m, so swapped
    // channels or a shifted sample would show.
    for (uint16_t m = 1; m <= 101; ++m)
        Reply(m, 2 * m, 3 * m, 0, 0, 4 * m, m % 16);

    for (int k = 0; k < view::HistorySamples; ++k) {
        const double m = k + 2; // reply 1 has scrolled out
        const double *sample = view::alldata + k * view::HistoryChannels;
        ASSERT_EQ(sample[0], m) << k;
        ASSERT_EQ(sample[1], 2 * m) << k;
        ASSERT_EQ(sample[2], 3 * m) << k;
        ASSERT_EQ(sample[3], 4 * m) << k;
        ASSERT_EQ(sample[4], static_cast<int>(m) % 16) << k;
    }
    // Every plot hands over the whole history; the chart shows its last 101 points.
    const std::vector<double> red = Trace(1);
    // The chart keeps 101 points while a plot hands over 100, so after several plots its first
    // point is left from an earlier one and only the last 100 are compared.
    ASSERT_EQ(red.size(), 101u);
    EXPECT_EQ(std::vector<double>(red.end() - 100, red.end()), Channel(1));
}

// The limit pair is read from the cells as they stand, not from ctt.
TEST_F(LiveDisplayTest, LimitPairFromTheTableBySource) {
    struct Case {
        uint16_t source;
        int editNo, intensity, tolerance; // row EditNo + 1, columns 4 and 5
        int ul, ll;                       // row 1, columns 1 and 2
        double upper, lower;
    };
    // Source 5 takes intensity plus and minus tolerance from the row EditNo selects and keeps the
    // results within 0 to 4095. 4000 and 200 give 4200, cut to 4095, and 3800; 100 and 300 give
    // 400 and -200, raised to 0. The other sources listed take the first two cells of row 1
    // unchanged.
    const Case cases[] = {
        {5, 3, 4000, 200, 1, 1, 4095, 3800}, // upper cut at full scale
        {5, 3, 100, 300, 1, 1, 400, 0},      // lower cut at 0
        {5, 3, 2000, 0, 1, 1, 2000, 2000},
        {5, 0, 30000, 5000, 1, 1, 4095, 25000}, // no 16-bit wrap-around
        {5, 14, 65535, 65535, 1, 1, 4095, 0},
        {2, 3, 100, 300, 2150, 1850, 2150, 1850}, // contrast UL and LL
        {1, 3, 100, 300, 100, 300, 100, 300},     // as they are, no clamping
        {6, 3, 100, 300, 40000, 0, 40000, 0},
        {0, 3, 100, 300, 65535, 5000, 65535, 5000},
    };
    for (const Case &c : cases) {
        view::source = c.source;
        // EditNo counts from 0, the table's rows from 1.
        Set(id::EditNo, c.editNo);
        SetCell(4, c.editNo + 1, c.intensity);
        SetCell(5, c.editNo + 1, c.tolerance);
        SetCell(1, 1, c.ul);
        SetCell(2, 1, c.ll);
        Reply(1, 2, 3, 4, 5, 6, 7);
        EXPECT_EQ(view::alldata[Newest + 5], c.upper) << "source " << c.source;
        EXPECT_EQ(view::alldata[Newest + 6], c.lower) << "source " << c.source;
    }
}

TEST_F(LiveDisplayTest, SingleChannelDisplayFollowsTheSource) {
    struct Case {
        uint16_t source;
        int raw; // DispRAW after the reply; 77 = its earlier value kept
    };
    const Case cases[] = {{0, 77},   {1, 77}, {2, 1100}, {3, 2200},
                          {4, 3300}, {5, 77}, {6, 77},   {7, 77}};
    for (const Case &c : cases) {
        view::source = c.source;
        // Set again for each source, so a display that keeps 77 was really left alone by this
        // reply.
        Set(id::DispRAW, 77);
        Reply(1100, 2200, 3300, 10, 20, 30, 40);
        EXPECT_EQ(Value(id::DispRAW), c.raw) << "source " << c.source;
    }
}

TEST_F(LiveDisplayTest, ColourPlaneMovesTheCursorAndLeavesTheChart) {
    view::source = 1;
    Reply(1, 1, 1, 1, 1, 1, 1);
    // Remembers the chart before switching to the colour plane, where replies must not plot into
    // it.
    const std::vector<double> before = Trace(1);

    view::source = 0;
    Reply(500, 600, 700, 1700, 2000, 600, 255);
    double x = 0, y = 0;
    rte::GetGraphCursor(panel::panel, id::GraphData1, 1, &x, &y);
    EXPECT_EQ(x, 1700.0);
    EXPECT_EQ(y, 2000.0);
    EXPECT_EQ(Trace(1), before);
    EXPECT_EQ(view::alldata[Newest], 500.0); // the history still advances
    // Seven elements back lies the previous sample's red, from the reply on source 1.
    EXPECT_EQ(view::alldata[Newest - 7], 1.0);

    // Back on a chart source the next plot brings the chart up to date.
    view::source = 1;
    // A plot passes the whole history, so the 500 that arrived while the plane was shown appears
    // between the 1 and the 9.
    Reply(9, 9, 9, 9, 9, 9, 9);
    const std::vector<double> red = Trace(1);
    EXPECT_EQ(std::vector<double>(red.end() - 3, red.end()), (std::vector<double>{1, 500, 9}));
}

} // namespace

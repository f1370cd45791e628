// The strip chart: interleaved traces, points across the width with the
// newest at the right, and traces that hide without losing their points.
#include "tests/rte/chart_fixture.h"

#include <cmath>
#include <numeric>
#include <utility>

using namespace charttest;
using rte::AttrPointsPerScreen;
using rte::AttrTraceVisible;

namespace {

constexpr int Traces = rte::StripChart::Traces;

class StripChartTest : public ChartTest {
  protected:
    static std::vector<double> Trace(int trace) {
        return rte::GetStripChartTrace(Panel(), id::GraphRaw1, trace);
    }
    static int Plot(const std::vector<double> &values, int start = 0, int skip = 0) {
        return rte::PlotStripChart(Panel(), id::GraphRaw1, values.data(),
                                   static_cast<int>(values.size()), start, skip);
    }
    static void SetPointsPerScreen(int points) {
        ASSERT_EQ(rte::SetCtrlAttribute(Panel(), id::GraphRaw1, AttrPointsPerScreen, points), 0);
    }
    static void ShowTrace(int trace, bool visible) {
        ASSERT_EQ(rte::SetTraceAttribute(Panel(), id::GraphRaw1, trace, AttrTraceVisible, visible),
                  0);
    }
    // A history as the live display keeps it: samples of seven channels, where
    // sample k holds channel t as value(k, t).
    template <class Value> static std::vector<double> History(int samples, Value value) {
        std::vector<double> h;
        for (int k = 0; k < samples; ++k)
            for (int t = 1; t <= Traces; ++t)
                h.push_back(value(k, t));
        return h;
    }
};

struct InterleaveCase {
    int n, start, skip;
    std::vector<double> trace1, trace7;
};

// Values 0, 1, 2, ...: value v is channel v % 7 + 1 of sample v / 7 when
// nothing is skipped.
TEST_F(StripChartTest, InterleavedValuesSplitIntoTheSevenTraces) {
    const InterleaveCase cases[] = {
        {21, 0, 0, {0, 7, 14}, {6, 13, 20}},
        {20, 0, 0, {0, 7}, {6, 13}},   // the incomplete last group is left out
        {21, 7, 0, {7, 14}, {13, 20}}, // from the second group on
        {23, 0, 1, {0, 8, 16}, {6, 14, 22}},
        {6, 0, 0, {}, {}},
    };
    std::vector<double> values(40);
    std::iota(values.begin(), values.end(), 0.0);
    for (const InterleaveCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.n << " " << c.start << " " << c.skip);
        PanelTest::TearDown();
        PanelTest::SetUp();
        EXPECT_EQ(rte::PlotStripChart(Panel(), id::GraphRaw1, values.data(), c.n, c.start, c.skip),
                  0);
        EXPECT_EQ(Trace(1), c.trace1);
        EXPECT_EQ(Trace(7), c.trace7);
    }
}

TEST_F(StripChartTest, ChartKeepsThePointsAcrossTheWidthNewestLast) {
    SetPointsPerScreen(101);
    int points = 0;
    rte::GetCtrlAttribute(Panel(), id::GraphRaw1, AttrPointsPerScreen, &points);
    EXPECT_EQ(points, 101);

    Plot(History(100, [](int k, int t) { return 1000.0 * t + k; }));
    EXPECT_EQ(Trace(2).size(), 100u);
    Plot(History(100, [](int k, int t) { return 2000.0 * t + k; }));
    std::vector<double> expected{2000 + 99}; // the newest point of the first plot
    for (int k = 0; k < 100; ++k)
        expected.push_back(4000 + k);
    EXPECT_EQ(Trace(2), expected);

    SetPointsPerScreen(10);
    EXPECT_EQ(Trace(2), std::vector<double>(expected.end() - 10, expected.end()));
    for (int bad : {1, 0, -5})
        EXPECT_LT(rte::SetCtrlAttribute(Panel(), id::GraphRaw1, AttrPointsPerScreen, bad), 0);
    EXPECT_LT(rte::SetCtrlAttribute(Panel(), id::GraphData1, AttrPointsPerScreen, 101), 0);
}

TEST_F(StripChartTest, HiddenTraceKeepsItsPoints) {
    ShowTrace(3, false);
    Plot(History(5, [](int k, int) { return k; }));
    int visible = -1;
    rte::GetTraceAttribute(Panel(), id::GraphRaw1, 3, AttrTraceVisible, &visible);
    EXPECT_EQ(visible, 0);
    EXPECT_EQ(Trace(3), (std::vector<double>{0, 1, 2, 3, 4}));
    ShowTrace(3, true);
    rte::GetTraceAttribute(Panel(), id::GraphRaw1, 3, AttrTraceVisible, &visible);
    EXPECT_EQ(visible, 1);
    EXPECT_EQ(Trace(3), (std::vector<double>{0, 1, 2, 3, 4}));
}

TEST_F(StripChartTest, BadArgumentsAreRefused) {
    const std::vector<double> values(14, 1.0);
    for (int trace : {0, 8})
        EXPECT_LT(rte::SetTraceAttribute(Panel(), id::GraphRaw1, trace, AttrTraceVisible, 1), 0);
    EXPECT_LT(rte::SetTraceAttribute(Panel(), id::GraphRaw1, 1, rte::AttrVisible, 1), 0);
    EXPECT_LT(rte::PlotStripChart(Panel(), id::GraphRaw1, nullptr, 14, 0, 0), 0);
    EXPECT_LT(Plot(values, -1), 0);
    EXPECT_LT(Plot(values, 0, -1), 0);
    EXPECT_LT(rte::PlotStripChart(Panel(), id::GraphData1, values.data(), 14, 0, 0), 0);
    EXPECT_TRUE(Trace(1).empty());
    EXPECT_EQ(Plot(values, 0, 2147483647), 0); // a huge skip takes the first group only
    EXPECT_EQ(Trace(1).size(), 1u);
}

// Trace 1 (red) at 1000 over 100 of 101 points: the line ends at the right-hand
// edge and leaves the first slot at the left empty. Trace 2 (green) is hidden;
// the limit traces at 3000 and 500 are dashed.
TEST_F(StripChartTest, DrawsNewestAtTheRightWithHiddenAndDashedTraces) {
    SetPointsPerScreen(101);
    const double level[Traces] = {1000, 2000, 2500, 3500, 3800, 3000, 500};
    Plot(History(100, [&](int, int t) { return level[t - 1]; }));
    ShowTrace(2, false);
    rte::SetCtrlAttribute(Panel(), id::GraphRaw1, rte::AttrVisible, 1);
    const QImage image = Render(id::GraphRaw1);
    const auto map = Chart()->Map();
    const QRect area = map.Area();

    const int y1000 = qRound(map.ToPixel(0, 1000).y());
    EXPECT_TRUE(ColourNear(image, QPointF(area.right() - 1, y1000), 0xFF0000));
    EXPECT_FALSE(ColourNear(image, QPointF(area.left() + 1, y1000), 0xFF0000));
    EXPECT_FALSE(ColourNear(image, map.ToPixel(50, 2000), 0x00A000)); // hidden
    EXPECT_TRUE(ColourNear(image, map.ToPixel(50, 2500), 0x0000FF));

    for (double limit : {3000.0, 500.0}) {
        const int y = qRound(map.ToPixel(0, limit).y());
        int dash = 0, gap = 0;
        for (int x = area.left() + 10; x < area.right(); ++x) {
            bool orange = false;
            for (int dy = -1; dy <= 1; ++dy)
                orange |= Pixel(image, {x, y + dy}) == 0xFF8000;
            (orange ? dash : gap)++;
        }
        EXPECT_GT(dash, 0) << limit;
        EXPECT_GT(gap, 0) << limit;
    }
}

// A scale of 0 to 15 with a band "none" at the top: values within the scale
// lie where it says, values above it run along the band.
TEST_F(StripChartTest, ValuesAboveTheScaleRunAlongTheTopBand) {
    ASSERT_EQ(rte::SetAxisScalingMode(Panel(), id::GraphRaw1, rte::YAxis, rte::ScaleManual, 0, 15),
              0);
    ASSERT_EQ(rte::SetCtrlAttribute(Panel(), id::GraphRaw1, rte::AttrTopBandLabel, "none"), 0);
    for (auto [min, max] : {std::pair{5.0, 5.0}, {1.0, 0.0}, {0.0, HUGE_VAL}})
        EXPECT_LT(
            rte::SetAxisScalingMode(Panel(), id::GraphRaw1, rte::YAxis, rte::ScaleManual, min, max),
            0);
    EXPECT_LT(rte::SetAxisScalingMode(Panel(), id::GraphRaw1, rte::XAxis, rte::ScaleManual, 0, 9),
              0);
    SetPointsPerScreen(101);
    Plot(History(100, [](int k, int t) { return t == 5 && k >= 50 ? 255.0 : 3.0; }));
    for (int t = 1; t <= Traces; ++t)
        ShowTrace(t, t == 5);
    const QImage image = Render(id::GraphRaw1);
    const auto map = Chart()->Map();
    const QRect band = Chart()->BandArea();
    ASSERT_FALSE(band.isEmpty());
    EXPECT_LT(band.bottom(), map.Area().top());
    EXPECT_TRUE(ColourNear(image, map.ToPixel(20, 3), 0x008080));
    EXPECT_FALSE(ColourNear(image, map.ToPixel(20, 2), 0x008080)) << "3 is not drawn at 2";
    EXPECT_TRUE(ColourNear(image, QPointF(map.ToPixel(80, 0).x(), band.center().y()), 0x008080));

    rte::SetCtrlAttribute(Panel(), id::GraphRaw1, rte::AttrTopBandLabel, "");
    EXPECT_TRUE(Chart()->BandArea().isEmpty());
    EXPECT_EQ(Chart()->Map().Area(), rte::detail::PlotArea(*Chart()));
}

} // namespace

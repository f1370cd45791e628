// The X/Y graph: axis ranges, plots drawn where their axis units say, the
// cursor and who may move it.
#include "panel/globals.h"
#include "tests/rte/chart_fixture.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <cmath>
#include <limits>

using namespace charttest;
using rte::AllPlots;
using rte::DrawNow;
using rte::PlotInfo;
using rte::ScaleManual;
using rte::XAxis;
using rte::YAxis;

namespace {

// Colours are written 0xRRGGBB. White is the plain plane and the rim of the cursor cross.
constexpr int Red = 0xFF0000;
constexpr int Blue = 0x0000FF;
constexpr int Grey = 0xA0A0A0;
constexpr int White = 0xFFFFFF;

class GraphTest : public ChartTest {
  protected:
    // The limits start at -1, which no test here sets, so a call that stored nothing could not
    // pass for a real range.
    static rte::detail::AxisRange Range(int control, int axis) {
        int mode = -1;
        rte::detail::AxisRange r{-1, -1};
        rte::GetAxisScalingMode(Panel(), control, axis, &mode, &r.min, &r.max);
        EXPECT_EQ(mode, ScaleManual);
        return r;
    }
    // Gives both axes the same range. A failed ASSERT in here leaves only this helper; the test
    // that called it goes on.
    static void SetRanges(int control, double min, double max) {
        ASSERT_EQ(rte::SetAxisScalingMode(Panel(), control, XAxis, ScaleManual, min, max), 0);
        ASSERT_EQ(rte::SetAxisScalingMode(Panel(), control, YAxis, ScaleManual, min, max), 0);
    }
    // Draws the falling diagonal through 4096 points, from (0, 4095) to (4095, 0), so x + y = 4095
    // all along it. Returns the plot's handle, above 0, or a negative value when the control takes
    // no plots.
    static int PlotBoundaryLine(int control) {
        return rte::PlotXY(Panel(), control, varnik::panel::xramp, varnik::panel::yramp, 4096, 5,
                           12, 0, 1, Grey);
    }
    static QPointF Cursor(int control) {
        double x = -1, y = -1;
        rte::GetGraphCursor(Panel(), control, 1, &x, &y);
        return {x, y};
    }
    // Asks for the map anew on each call, so the pixel follows the ranges set at that moment.
    static QPoint PixelOf(int control, double x, double y) {
        return Graph(control)->Map().ToPixel(x, y).toPoint();
    }
};

TEST_F(GraphTest, PanelGraphsShowTheWholePlaneAtStart) {
    for (int graph : {id::GraphData1, id::GraphData2}) {
        ASSERT_NE(Graph(graph), nullptr);
        for (int axis : {XAxis, YAxis}) {
            EXPECT_EQ(Range(graph, axis).min, 0.0);
            EXPECT_EQ(Range(graph, axis).max, 4095.0);
        }
        EXPECT_TRUE(rte::GetGraphPlots(Panel(), graph).empty());
    }
    EXPECT_NE(Chart(), nullptr);
}

// One call of SetAxisScalingMode and whether it must succeed. An axis of 2 stands for one that
// does not exist.
struct RangeCase {
    int axis, mode;
    double min, max;
    bool accepted;
};

TEST_F(GraphTest, ManualRangesAreRealValuedAndMustBeAnInterval) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The accepted cases run first and build on each other: when the refused ones begin, X is 0 to
    // 4096 and Y is -50 to 0. Refused are an empty interval, a reversed one, limits that are not
    // finite, another mode and an unknown axis.
    const RangeCase cases[] = {
        {XAxis, ScaleManual, 800.5, 1200.5, true},
        {YAxis, ScaleManual, 1800.25, 2200.25, true},
        {XAxis, ScaleManual, 0, 4096, true},
        {YAxis, ScaleManual, -50, 0, true},
        {XAxis, ScaleManual, 5, 5, false},
        {YAxis, ScaleManual, 10, 0, false},
        {XAxis, ScaleManual, nan, 10, false},
        {YAxis, ScaleManual, 0, INFINITY, false},
        {XAxis, 1, 0, 10, false},
        {2, ScaleManual, 0, 10, false},
    };
    for (const RangeCase &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.axis << " " << c.mode << " " << c.min << ".." << c.max);
        // Axis 2 has no range to read, so for that case the X axis is watched to see that the bad
        // call did not change it instead.
        const int axis = c.axis == 2 ? XAxis : c.axis;
        // Read afresh for each case, because an accepted case changes what a later refused one has
        // to leave alone.
        const auto before = Range(id::GraphData2, axis);
        const int result =
            rte::SetAxisScalingMode(Panel(), id::GraphData2, c.axis, c.mode, c.min, c.max);
        const auto after = Range(id::GraphData2, axis);
        if (c.accepted) {
            EXPECT_EQ(result, 0);
            // Compared exactly: 800.5 and 1800.25 have exact binary forms, so rounding to whole
            // numbers or to pixels on the way would show.
            EXPECT_EQ(after.min, c.min);
            EXPECT_EQ(after.max, c.max);
        } else {
            EXPECT_LT(result, 0);
            EXPECT_EQ(after.min, before.min);
            EXPECT_EQ(after.max, before.max);
        }
    }
    // The two failures have different codes: a control that exists but has no such axis gives
    // ErrBadAttribute, an unknown number ErrNoControl.
    EXPECT_EQ(rte::SetAxisScalingMode(Panel(), id::GraphRaw1, XAxis, ScaleManual, 0, 1),
              rte::ErrBadAttribute);
    EXPECT_EQ(rte::SetAxisScalingMode(Panel(), 999, XAxis, ScaleManual, 0, 1), rte::ErrNoControl);
}

TEST_F(GraphTest, BoundaryLineIsDrawnThroughItsPoints) {
    ASSERT_GT(PlotBoundaryLine(id::GraphData1), 0);
    const auto plots = rte::GetGraphPlots(Panel(), id::GraphData1);
    ASSERT_EQ(plots.size(), 1u);
    EXPECT_EQ(plots[0].kind, PlotInfo::Line);
    ASSERT_EQ(plots[0].xs.size(), 4096u);
    EXPECT_EQ(plots[0].xs[4095], 4095.0);
    EXPECT_EQ(plots[0].ys[4095], 0.0);

    const QImage image = Render(id::GraphData1);
    const auto map = Graph(id::GraphData1)->Map();
    // Points on x + y = 4095 must be grey, and those 300 lower must not. For x = 700 the line is
    // at 3395 and the second look is at 3095. For x = 4095 that look falls at -300, below the
    // range.
    for (double x : {0.0, 700.0, 2047.0, 3300.0, 4095.0}) {
        SCOPED_TRACE(x);
        EXPECT_TRUE(ColourNear(image, map.ToPixel(x, 4095 - x), Grey));
        EXPECT_FALSE(ColourNear(image, map.ToPixel(x, 4095 - x - 300), Grey)); // under the line
    }
}

// The tolerance circle of X 100, Y 50, CTO 100 reaches below the X axis: the
// part inside the plot area is drawn, the part below is not.
TEST_F(GraphTest, ArcsAreDrawnInTheirBoxAndClippedAtThePlotArea) {
    // An arc is given by the box around it and by angles in tenths of a degree, so 3600 is a full
    // turn. The box from (0, -50) to (200, 150) holds a circle about (100, 50) of radius 100, of
    // which a range of 0 to 400 hides all that lies below 0.
    SetRanges(id::GraphData1, 0, 400);
    ASSERT_GT(
        rte::PlotArc(Panel(), id::GraphData1, 0, -50, 200, 150, 0, 3600, Red, rte::Transparent), 0);
    ASSERT_GT(rte::PlotArc(Panel(), id::GraphData1, 300, 300, 380, 380, 0, 3600, Blue, Blue), 0);
    ASSERT_GT(
        rte::PlotArc(Panel(), id::GraphData1, 220, 220, 300, 300, 0, 900, Red, rte::Transparent),
        0);

    const QImage image = Render(id::GraphData1);
    const auto map = Graph(id::GraphData1)->Map();
    EXPECT_TRUE(ColourNear(image, map.ToPixel(100, 150), Red)); // top of the circle
    EXPECT_TRUE(ColourNear(image, map.ToPixel(200, 50), Red));  // right end
    // The point at 45 degrees, about (170.7, 120.7). It tells a circle from a box or a diamond,
    // which share the top and right ends.
    EXPECT_TRUE(
        ColourNear(image, map.ToPixel(100 + 100 / std::sqrt(2), 50 + 100 / std::sqrt(2)), Red));
    // About 28 from the centre, well inside the radius of 100, so neither the outline nor a fill
    // may have touched it.
    const QPoint inside = map.ToPixel(120, 70).toPoint(); // transparent: the plane shows
    EXPECT_EQ(Pixel(image, inside), PlaneAt(map, inside));
    EXPECT_EQ(Pixel(image, map.ToPixel(340, 340).toPoint()), Blue); // filled inside
    // The quarter arc from 0 to 90 degrees: its right and top ends, not its left end.
    EXPECT_TRUE(ColourNear(image, map.ToPixel(300, 260), Red));
    EXPECT_TRUE(ColourNear(image, map.ToPixel(260, 300), Red));
    EXPECT_FALSE(ColourNear(image, map.ToPixel(220, 260), Red));

    const QRect area = map.Area();
    // QRect::bottom is the last row inside the area, so the search starts one below it. ASSERT
    // stops at the first red pixel instead of reporting each one.
    for (int y = area.bottom() + 1; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_NE(Pixel(image, {x, y}), Red)
                << "drawn below the plot area at " << x << "," << y;
}

// Dots mark their points and nothing between them.
TEST_F(GraphTest, DotsAreDrawnAtTheirPointsOnly) {
    const uint16_t xs[] = {1000, 3000}, ys[] = {1000, 500};
    ASSERT_GT(rte::PlotXY(Panel(), id::GraphData1, xs, ys, 2, rte::PlotDots, 0, 0, 1, Blue), 0);
    const auto plots = rte::GetGraphPlots(Panel(), id::GraphData1);
    ASSERT_EQ(plots.size(), 1u);
    EXPECT_EQ(plots[0].kind, PlotInfo::Dots);
    EXPECT_EQ(plots[0].xs, (std::vector<double>{1000, 3000}));

    const QImage image = Render(id::GraphData1);
    const auto map = Graph(id::GraphData1)->Map();
    EXPECT_EQ(Pixel(image, map.ToPixel(1000, 1000).toPoint()), Blue);
    EXPECT_EQ(Pixel(image, map.ToPixel(3000, 500).toPoint()), Blue);
    // From (1000, 1000) to (3000, 500) a joining line would fall by 1 for every 4 in x, so at 2100
    // it would pass 1000 - 275 = 725.
    const QPoint between = map.ToPixel(2100, 725).toPoint(); // on the line, off the grid
    EXPECT_EQ(Pixel(image, between), PlaneAt(map, between));
}

TEST_F(GraphTest, DeleteAllPlotsClearsTheGraph) {
    const int line = PlotBoundaryLine(id::GraphData1);
    const int arc = rte::PlotArc(Panel(), id::GraphData1, 1000, 1000, 2000, 2000, 0, 3600, Red,
                                 rte::Transparent);
    EXPECT_NE(line, arc);
    PlotBoundaryLine(id::GraphData1);
    // Two lines and an arc are on the graph; removing the arc by its handle must leave both lines,
    // and the same handle is refused the second time.
    EXPECT_EQ(rte::DeleteGraphPlot(Panel(), id::GraphData1, arc, DrawNow), 0);
    EXPECT_EQ(rte::GetGraphPlots(Panel(), id::GraphData1).size(), 2u);
    EXPECT_LT(rte::DeleteGraphPlot(Panel(), id::GraphData1, arc, DrawNow), 0); // gone already

    EXPECT_EQ(rte::DeleteGraphPlot(Panel(), id::GraphData1, AllPlots, DrawNow), 0);
    EXPECT_TRUE(rte::GetGraphPlots(Panel(), id::GraphData1).empty());
    const QImage image = Render(id::GraphData1);
    // (700, 3395) lies on the boundary line, so grey there would mean the picture was not redrawn
    // after the plots went.
    EXPECT_FALSE(ColourNear(image, Graph(id::GraphData1)->Map().ToPixel(700, 3395), Grey));
    EXPECT_EQ(rte::DeleteGraphPlot(Panel(), id::GraphData1, AllPlots, DrawNow), 0); // empty is fine
}

// A null array, no points at all, a coordinate that is not a number and a control that is no
// graph. None of these calls may leave a half-made plot behind, which the last check looks for.
TEST_F(GraphTest, BadPlotArgumentsAreRefused) {
    EXPECT_LT(
        rte::PlotXY(Panel(), id::GraphData1, nullptr, varnik::panel::yramp, 10, 5, 12, 0, 1, Grey),
        0);
    EXPECT_LT(rte::PlotXY(Panel(), id::GraphData1, varnik::panel::xramp, varnik::panel::yramp, 0, 5,
                          12, 0, 1, Grey),
              0);
    EXPECT_LT(rte::PlotArc(Panel(), id::GraphData1, NAN, 0, 1, 1, 0, 3600, Red, Red), 0);
    EXPECT_LT(PlotBoundaryLine(id::GraphRaw1), 0);
    EXPECT_TRUE(rte::GetGraphPlots(Panel(), id::GraphData1).empty());
}

TEST_F(GraphTest, ProgramCursorMovesRaiseNothing) {
    // A cursor set by the program keeps its fractions and is not moved to the nearest pixel.
    // Cursor 2 and a coordinate that is not a number are refused, and the position from the first
    // call must survive both.
    EXPECT_EQ(rte::SetGraphCursor(Panel(), id::GraphData2, 1, 1000.5, 2000.25), 0);
    EXPECT_EQ(Cursor(id::GraphData2), QPointF(1000.5, 2000.25));
    EXPECT_LT(rte::SetGraphCursor(Panel(), id::GraphData2, 2, 1, 1), 0);
    EXPECT_LT(rte::SetGraphCursor(Panel(), id::GraphData2, 1, NAN, 1), 0);
    EXPECT_EQ(Cursor(id::GraphData2), QPointF(1000.5, 2000.25));
    testenv::Settle();
    EXPECT_TRUE(events.empty());
}

// A key and the way it moves the cursor, counted along the axes: Up is dy = 1 because Y grows
// upwards, although the pixel rows of the screen count downwards.
struct KeyCase {
    Qt::Key key;
    int dx, dy; // in pixels
};

TEST_F(GraphTest, ArrowKeysMoveTheCursorOnePixelAndRaiseValueChanged) {
    // A graph at the back takes no keys, so it is brought to the front before they are sent.
    rte::SetCtrlAttribute(Panel(), id::GraphData2, rte::AttrZPlanePosition, 0);
    SetRanges(id::GraphData2, 800.5, 1200.5);
    const KeyCase cases[] = {
        {Qt::Key_Left, -1, 0}, {Qt::Key_Right, 1, 0}, {Qt::Key_Up, 0, 1}, {Qt::Key_Down, 0, -1}};
    // Taken after the ranges are set, since the size of a step depends on them: it is the part of
    // the range that one pixel covers.
    const auto map = Graph(id::GraphData2)->Map();
    for (const KeyCase &c : cases) {
        SCOPED_TRACE(c.key);
        rte::SetGraphCursor(Panel(), id::GraphData2, 1, 1000, 1000);
        events.clear();
        QTest::keyClick(Graph(id::GraphData2), c.key);
        // One ValueChanged and no Commit, unlike a check box or a number field, which raises both.
        EXPECT_EQ(events, std::vector<int>{rte::EventValueChanged});
        EXPECT_DOUBLE_EQ(Cursor(id::GraphData2).x(), 1000 + c.dx * map.XStep());
        EXPECT_DOUBLE_EQ(Cursor(id::GraphData2).y(), 1000 + c.dy * map.YStep());
    }
    // At the edge of the range the cursor stays and nothing is raised.
    rte::SetGraphCursor(Panel(), id::GraphData2, 1, 800.5, 1200.5);
    events.clear();
    QTest::keyClick(Graph(id::GraphData2), Qt::Key_Left);
    QTest::keyClick(Graph(id::GraphData2), Qt::Key_Up);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(Cursor(id::GraphData2), QPointF(800.5, 1200.5));
}

TEST_F(GraphTest, MouseClicksAndDragsMoveTheCursor) {
    rte::GraphWidget *graph = Graph(id::GraphData2);
    const auto map = graph->Map();
    QTest::mouseClick(graph, Qt::LeftButton, {}, PixelOf(id::GraphData2, 1000, 3000));
    EXPECT_EQ(events, std::vector<int>{rte::EventValueChanged});
    // A click can only name a whole pixel, so the cursor may differ from the wanted value by up to
    // one step.
    EXPECT_NEAR(Cursor(id::GraphData2).x(), 1000, map.XStep());
    EXPECT_NEAR(Cursor(id::GraphData2).y(), 3000, map.YStep());

    events.clear();
    const QPoint to = PixelOf(id::GraphData2, 2500, 500);
    // A move has no button of its own, hence NoButton first; the button held during the drag is in
    // the second argument. The hover event further down has none there, and so must not move the
    // cursor.
    QMouseEvent drag(QEvent::MouseMove, to, graph->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(graph, &drag);
    EXPECT_EQ(events, std::vector<int>{rte::EventValueChanged});
    EXPECT_NEAR(Cursor(id::GraphData2).x(), 2500, map.XStep());
    EXPECT_NEAR(Cursor(id::GraphData2).y(), 500, map.YStep());

    // Outside the plot area, moving without a button and right clicks leave the cursor.
    events.clear();
    const QPointF before = Cursor(id::GraphData2);
    // (2, 2) is in the border of the widget, outside the plot area, where a left click is to raise
    // nothing.
    QTest::mouseClick(graph, Qt::LeftButton, {}, QPoint(2, 2));
    QMouseEvent hover(QEvent::MouseMove, QPointF(PixelOf(id::GraphData2, 100, 100)),
                      graph->mapToGlobal(QPointF(PixelOf(id::GraphData2, 100, 100))), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(graph, &hover);
    QTest::mouseClick(graph, Qt::RightButton, {}, PixelOf(id::GraphData2, 100, 100));
    // Three actions were sent since the events were cleared, and only the right click may have
    // left a trace.
    EXPECT_EQ(events, std::vector<int>{rte::EventRightClick});
    EXPECT_EQ(Cursor(id::GraphData2), before);
}

// The cross is black with a white rim: visible on white and on a black plot.
TEST_F(GraphTest, CursorCrossIsVisibleOnWhiteAndOnBlack) {
    SetRanges(id::GraphData1, 0, 400);
    // A filled black disc about (100, 100) with radius 100. The first cursor position is its
    // centre; the second, (300, 300), lies clear of it on the white plane.
    rte::PlotArc(Panel(), id::GraphData1, 0, 0, 200, 200, 0, 3600, 0x000000, 0x000000);
    for (QPointF at : {QPointF(100, 100), QPointF(300, 300)}) {
        SCOPED_TRACE(at.x());
        rte::SetGraphCursor(Panel(), id::GraphData1, 1, at.x(), at.y());
        const QImage image = Render(id::GraphData1);
        const QPoint c = PixelOf(id::GraphData1, at.x(), at.y());
        // Looks 5 pixels out from the centre: on the right arm and one row below it, then on the
        // upper arm and one column to its left. On the disc only the white rim sets the cross
        // apart, on the plane only the black arm does.
        EXPECT_EQ(Pixel(image, c + QPoint(5, 0)), 0x000000);
        EXPECT_EQ(Pixel(image, c + QPoint(5, 1)), White);
        EXPECT_EQ(Pixel(image, c + QPoint(0, -5)), 0x000000);
        EXPECT_EQ(Pixel(image, c + QPoint(-1, -5)), White);
    }
}

TEST_F(GraphTest, PlotsAndCursorStayThroughHideShowAndZOrder) {
    PlotBoundaryLine(id::GraphData2);
    rte::SetGraphCursor(Panel(), id::GraphData2, 1, 1234, 2345);
    // Hides and shows the graph, then moves it to the front and to the back again. Its plots and
    // cursor must not depend on the widget being visible or on top.
    const int steps[][2] = {{rte::AttrVisible, 0},
                            {rte::AttrVisible, 1},
                            {rte::AttrZPlanePosition, 0},
                            {rte::AttrZPlanePosition, 100}};
    for (const auto &s : steps)
        rte::SetCtrlAttribute(Panel(), id::GraphData2, s[0], s[1]);
    testenv::Settle();
    EXPECT_EQ(rte::GetGraphPlots(Panel(), id::GraphData2).size(), 1u);
    EXPECT_EQ(Cursor(id::GraphData2), QPointF(1234, 2345));
    EXPECT_TRUE(
        ColourNear(Render(id::GraphData2), Graph(id::GraphData2)->Map().ToPixel(700, 3395), Grey));
}

} // namespace

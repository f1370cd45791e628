// The teach plane: the boundary line and three outlines per table row in the
// row's colour, on the X/Y plane or the zoom graph; the zoom window follows the cross.
#include "panel/connection.h"
#include "panel/globals.h"
#include "rte/graph.h"
#include "teach/circles.h"
#include "teach/teach_in.h"
#include "tests/teach/teach_fixture.h"

#include <functional>

using namespace varnik;
using namespace varnik::rte;
using teachtest::Row;
namespace id = panel::id;

namespace {

// Indexed by table row; the outlines and the number of a row share its colour.
const int rowColours[15] = {0x0000FF, 0xFF0000, 0x000000, 0xFF80C0, 0x008000,
                            0xFFFF00, 0x808000, 0x800080, 0x80FFFF, 0xFF0080,
                            0x400080, 0xFF00FF, 0x80FF00, 0x408080, 0x800000};

// Corners as doubles, x1 and y1 the lower ones, so a box may go below zero or beyond 65535.
struct Box {
    double x1, y1, x2, y2;
};

class CirclesTest : public teachtest::TeachTest {
  protected:
    // The line must hold one point for each X from 0 to 4095, with Y = 4095 - X. The sizes are
    // asserted first because the loop indexes both arrays.
    static void ExpectBoundaryLine(const PlotInfo &line) {
        EXPECT_EQ(line.kind, PlotInfo::Line);
        EXPECT_EQ(line.color, 0xA0A0A0);
        ASSERT_EQ(line.xs.size(), 4096u);
        ASSERT_EQ(line.ys.size(), 4096u);
        for (size_t i = 0; i < 4096; ++i)
            ASSERT_EQ(line.xs[i] + line.ys[i], 4095.0) << "point " << i;
        EXPECT_EQ(line.xs.front(), 0.0);
        EXPECT_EQ(line.xs.back(), 4095.0);
    }

    // The three outlines of a row whose tolerance circle has the box b.
    static void ExpectRowArcs(const std::vector<PlotInfo> &plots, int row, Box b) {
        const Box boxes[3] = {
            b,
            {b.x1 + 0.025, b.y1 + 0.025, b.x2 + 0.025, b.y2 + 0.025},
            {b.x1 + 0.05, b.y1 + 0.05, b.x2 + 0.005, b.y2 + 0.005},
        };
        for (int a = 0; a < 3; ++a) {
            // Plot 0 is the boundary line, so the outlines of row 4 are plots 13 to 15 and those
            // of row 14 are plots 43 to 45. Callers must have checked the count of 46 before.
            const PlotInfo &arc = plots[1 + 3 * row + a];
            SCOPED_TRACE(testing::Message() << "row " << row << ", outline " << a);
            EXPECT_EQ(arc.kind, PlotInfo::Arc);
            EXPECT_EQ(arc.color, rowColours[row]);
            // A filled circle would hide the rows drawn before it.
            EXPECT_EQ(arc.fillColor, Transparent);
            EXPECT_EQ(arc.beginAngle, 0);
            EXPECT_EQ(arc.arcAngle, 3600);
            EXPECT_DOUBLE_EQ(arc.x1, boxes[a].x1);
            EXPECT_DOUBLE_EQ(arc.y1, boxes[a].y1);
            EXPECT_DOUBLE_EQ(arc.x2, boxes[a].x2);
            EXPECT_DOUBLE_EQ(arc.y2, boxes[a].y2);
        }
    }

    // Each row's number at the upper right of its circle, in the row's colour.
    static void ExpectRowNumbers(const std::vector<PlotInfo> &labels) {
        // Stops here on a wrong count, since the loop below indexes one label per row.
        ASSERT_EQ(labels.size(), 15u);
        for (int row = 0; row < teach::TableRows; ++row) {
            EXPECT_EQ(labels[row].text, std::to_string(row));
            EXPECT_EQ(labels[row].color, rowColours[row]);
            const double r = Cell(row, teach::CTO);
            // 0.7071 is about the cosine of 45 degrees, which puts the number on the circle
            // itself: X 1000 with radius 10 gives 1007.071. The position comes from the cells, so
            // they must still hold what was drawn.
            EXPECT_NEAR(labels[row].x1, Cell(row, teach::X) + 0.7071 * r, 1e-9);
            EXPECT_NEAR(labels[row].y1, Cell(row, teach::Y) + 0.7071 * r, 1e-9);
        }
    }

    // Reads the position of cursor 1, the cross that the zoom window is centred on.
    static void Cursor(double *x, double *y) {
        GetGraphCursor(panel::panel, id::GraphData2, 1, x, y);
    }
    // Also checks that the axis is scaled manually, so each caller tests the mode along with the
    // limits.
    static void Range(int axis, double *min, double *max) {
        int mode = -1;
        GetAxisScalingMode(panel::panel, id::GraphData2, axis, &mode, min, max);
        EXPECT_EQ(mode, ScaleManual);
    }
};

// The graph is the one the drawing must land on; the test expects the other to stay empty.
struct Drawing {
    const char *name;
    std::function<void()> draw;
    int graph;
};

// Every drawing ends polling, takes the table from the cells, draws all 15
// rows whatever maxcolno says, with boxes in signed arithmetic, and starts
// from an empty graph.
TEST_F(CirclesTest, DrawsEveryRowFromTheCells) {
    const Drawing drawings[] = {
        {"ApplyFromAll", teach::ApplyFromAll, id::GraphData1},
        {"ShowGraphData2", teach::ShowGraphData2, id::GraphData2},
        {"ZoomGraphData2", teach::ZoomGraphData2, id::GraphData2},
    };
    for (const Drawing &d : drawings) {
        SCOPED_TRACE(d.name);
        for (int row = 0; row < teach::TableRows; ++row)
            SetCellRow(row, {1000 + 100 * row, 2000 - 100 * row, 10 + row, 0, 0});
        // Rows 4, 9 and 14 replace the regular pattern with edge cases; their expected boxes are
        // written out below.
        SetCellRow(4, {100, 50, 100, 0, 0});    // reaches below the X axis
        SetCellRow(9, {65535, 0, 65535, 0, 0}); // beyond 16 bits on both sides
        SetCellRow(14, {0, 0, 0, 0, 0});        // a point
        // Only three rows are active, yet all 15 must be drawn.
        SetCtrlVal(panel::panel, id::EditMaxcolNo, 3);
        const int other = d.graph == id::GraphData1 ? id::GraphData2 : id::GraphData1;
        // Removes what an earlier drawing in this loop left there, so that the check for an empty
        // graph at the end speaks for this drawing alone.
        DeleteGraphPlot(panel::panel, other, AllPlots, DrawNow);

        // The second pass shows that a drawing clears the graph first; if it added to the old
        // plots, 92 would be found instead of 46.
        for (int pass = 0; pass < 2; ++pass) {
            panel::conn.poll = 1;
            d.draw();
            EXPECT_EQ(panel::conn.poll, 0);
            const auto plots = Shapes(d.graph);
            ASSERT_EQ(plots.size(), 46u);
            ExpectRowNumbers(Labels(d.graph));
            ExpectBoundaryLine(plots[0]);
            for (int row = 0; row < teach::TableRows; ++row) {
                // The regular pattern: row 3 has its centre at 1300, 1700 and radius 13, so its
                // box runs from 1287, 1687 to 1313, 1713.
                const double x = 1000 + 100 * row, y = 2000 - 100 * row, r = 10 + row;
                Box box{x - r, y - r, x + r, y + r};
                if (row == 4) box = {0, -50, 200, 150};
                if (row == 9) box = {0, -65535, 131070, 65535};
                if (row == 14) box = {0, 0, 0, 0};
                ExpectRowArcs(plots, row, box);
            }
        }
        EXPECT_TRUE(GetGraphPlots(panel::panel, other).empty());
    }
}

// A reset row has its centre at 1, 1 and radius 1, hence the box from 0 to 2. Rows are drawn in
// order, so the last plot has the colour of row 14.
TEST_F(CirclesTest, AfterAResetFifteenUnitCirclesLieOnOneAnother) {
    teach::ResetTable();
    teach::ApplyFromAll();
    const auto plots = Shapes(id::GraphData1);
    ASSERT_EQ(plots.size(), 46u);
    for (int row = 0; row < teach::TableRows; ++row)
        ExpectRowArcs(plots, row, {0, 0, 2, 2});
    EXPECT_EQ(plots.back().color, 0x800000);
}

// The window reaches 200 to each side of the cross, so the cross is held within 200 to 3895 (4095
// - 200) on each axis. A cross at 100, 4000 ends at 200, 3895 and shows X 0 to 400 and Y 3695 to
// 4095. Inside these limits fractions are kept.
TEST_F(CirclesTest, ZoomWindowFollowsTheCrossInsideThePlane) {
    struct {
        double x, y;   // where the operator left the cross
        double cx, cy; // where it ends
    } const cases[] = {
        {100, 4000, 200, 3895},       {200, 3895, 200, 3895}, {1000.5, 2000.25, 1000.5, 2000.25},
        {199.99, 3895.01, 200, 3895}, {5000, -10, 3895, 200}, {3895, 200, 3895, 200},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "cross at " << c.x << ", " << c.y);
        SetGraphCursor(panel::panel, id::GraphData2, 1, c.x, c.y);
        panel::conn.poll = 1;
        // The event carries no position, so the callback has to take it from the graph's cursor,
        // which must be set before.
        teach::CBF_GraphData2(panel::panel, id::GraphData2, EventValueChanged, nullptr, 0, 0);
        EXPECT_EQ(panel::conn.poll, 0);
        EXPECT_EQ(Shapes(id::GraphData2).size(), 46u);
        double x = 0, y = 0, min = 0, max = 0;
        Cursor(&x, &y);
        EXPECT_EQ(x, c.cx);
        EXPECT_EQ(y, c.cy);
        Range(XAxis, &min, &max);
        EXPECT_EQ(min, c.cx - 200);
        EXPECT_EQ(max, c.cx + 200);
        Range(YAxis, &min, &max);
        EXPECT_EQ(min, c.cy - 200);
        EXPECT_EQ(max, c.cy + 200);
    }
}

TEST_F(CirclesTest, ArrowKeysMoveTheWindowWithTheCross) {
    Click(id::ButtonZoom);
    // Starts far from the limits 200 and 3895, so the window stays centred on the cross and the
    // checks see the key's movement only.
    SetGraphCursor(panel::panel, id::GraphData2, 1, 1000, 3000);
    QWidget *graph = CtrlWidget(panel::panel, id::GraphData2);
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Right}) {
        double x0 = 0, y0 = 0;
        Cursor(&x0, &y0);
        QTest::keyClick(graph, key);
        double x = 0, y = 0, min = 0, max = 0;
        Cursor(&x, &y);
        // Checks the direction but not the step: a key moves the cross along its own axis and
        // leaves the other coordinate as it was.
        EXPECT_TRUE(key == Qt::Key_Right ? x > x0 && y == y0 : x == x0 && y < y0);
        Range(XAxis, &min, &max);
        EXPECT_DOUBLE_EQ(min, x - 200);
        EXPECT_DOUBLE_EQ(max, x + 200);
        Range(YAxis, &min, &max);
        EXPECT_DOUBLE_EQ(min, y - 200);
        EXPECT_DOUBLE_EQ(max, y + 200);
        EXPECT_EQ(Shapes(id::GraphData2).size(), 46u);
    }
    // With Shift, ten units a press.
    double x0 = 0, y0 = 0, x = 0, y = 0;
    Cursor(&x0, &y0);
    QTest::keyClick(graph, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(graph, Qt::Key_Up, Qt::ShiftModifier);
    QTest::keyClick(graph, Qt::Key_Up, Qt::ShiftModifier);
    Cursor(&x, &y);
    // One press to the left and two upwards, at ten units each.
    EXPECT_DOUBLE_EQ(x, x0 - 10);
    EXPECT_DOUBLE_EQ(y, y0 + 20);
}

TEST_F(CirclesTest, GraphCallbackMovesOnlyOnCursorMoves) {
    // A cross at 100 lies outside the zoom limits: if one of these events were handled as a cursor
    // move, it would end at 200 and the check for 100 below would fail.
    SetGraphCursor(panel::panel, id::GraphData2, 1, 100, 100);
    for (int event : {EventCommit, 3, 4}) {
        teach::CBF_GraphData2(panel::panel, id::GraphData2, event, nullptr, 0, 0);
        EXPECT_TRUE(Shapes(id::GraphData2).empty()) << "event " << event;
    }
    double x = 0, y = 0;
    Cursor(&x, &y);
    EXPECT_EQ(x, 100);
    // Brought to the front first, so that position 100 afterwards shows that the right click sent
    // the graph to the back.
    SetCtrlAttribute(panel::panel, id::GraphData2, AttrZPlanePosition, 0);
    teach::CBF_GraphData2(panel::panel, id::GraphData2, EventRightClick, nullptr, 0, 0);
    EXPECT_EQ(ZPlane(id::GraphData2), 100);
    EXPECT_TRUE(popups.messages.empty());
}

TEST_F(CirclesTest, ZoomShowsTheWholePlaneInFront) {
    SetCtrlAttribute(panel::panel, id::GraphData2, AttrZPlanePosition, 100);
    panel::conn.poll = 1;
    Click(id::ButtonZoom);
    EXPECT_EQ(ZPlane(id::GraphData2), 0);
    EXPECT_EQ(panel::conn.poll, 0);
    EXPECT_EQ(Shapes(id::GraphData2).size(), 46u);
    for (int axis : {XAxis, YAxis}) {
        double min = -1, max = -1;
        Range(axis, &min, &max);
        EXPECT_EQ(min, 0.0);
        // The whole view ends at 4096, one beyond the last point of the boundary line.
        EXPECT_EQ(max, 4096.0);
    }
}

// The two graphs start in the opposite order, so the button has to swap them: the zoom graph goes
// to the back, the X/Y plane comes to the front and alone receives the plots.
TEST_F(CirclesTest, ApplyFromAllDrawsOnTheXYPlaneInFront) {
    SetCtrlAttribute(panel::panel, id::GraphData2, AttrZPlanePosition, 0);
    SetCtrlAttribute(panel::panel, id::GraphData1, AttrZPlanePosition, 100);
    panel::conn.poll = 1;
    Click(id::ButtonApplyFromAll);
    EXPECT_EQ(ZPlane(id::GraphData2), 100);
    EXPECT_EQ(ZPlane(id::GraphData1), 0);
    EXPECT_EQ(panel::conn.poll, 0);
    EXPECT_EQ(Shapes(id::GraphData1).size(), 46u);
    EXPECT_TRUE(Shapes(id::GraphData2).empty());
}

} // namespace

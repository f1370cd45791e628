// The colour plane under the graphs: each point in the colour it stands for,
// light enough for the circles and the cursor, following the zoom.
#include "panel/globals.h"
#include "tests/rte/chart_fixture.h"

#include <QColor>

using namespace charttest;
using rte::ScaleManual;
using rte::XAxis;
using rte::YAxis;

namespace {

struct ColourCase {
    double x, y;
    int rgb;
};

// X is the red share, Y the green share, the rest blue; the largest share
// gets 0xFF, the smallest 0xB3, and equal shares are an even light grey.
TEST(PlaneColour, ShowsTheSharesAtOneLightBrightness) {
    const ColourCase cases[] = {
        {4095, 0, 0xFFB3B3},        // red
        {0, 4095, 0xB3FFB3},        // green
        {0, 0, 0xB3B3FF},           // blue
        {2047.5, 2047.5, 0xFFFFB3}, // red and green, no blue: on the boundary line
        {1365, 1365, 0xD9D9D9},     // equal shares
        {2730, 1365, 0xFFD9B3},     // red twice green and blue
    };
    for (const ColourCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(rte::detail::PlaneColour(c.x, c.y) & 0xFFFFFF, static_cast<uint>(c.rgb));
    }
    for (int x = 0; x <= 4095; x += 315)
        for (int y = 0; x + y <= 4095; y += 315)
            EXPECT_NEAR(QColor(rte::detail::PlaneColour(x, y)).lightnessF(), 0.85, 0.01)
                << x << "," << y;
}

class ColourPlaneTest : public ChartTest {};

// Under the boundary line every pixel has the colour of its point; above it
// the plot area stays white; the boundary line and a circle lie on top.
TEST_F(ColourPlaneTest, GraphsPaintThePlaneUnderTheirPlots) {
    for (int graph : {id::GraphData1, id::GraphData2}) {
        SCOPED_TRACE(graph);
        rte::SetCtrlAttribute(Panel(), graph, rte::AttrZPlanePosition, 0);
        rte::PlotXY(Panel(), graph, varnik::panel::xramp, varnik::panel::yramp, 4096, 5, 12, 0, 1,
                    0xA0A0A0);
        rte::PlotArc(Panel(), graph, 2900, 300, 3300, 700, 0, 3600, 0x000000, rte::Transparent);
        const QImage image = Render(graph);
        const auto map = Graph(graph)->Map();
        for (QPointF at : {QPointF(3900, 60), QPointF(60, 3900), QPointF(60, 60),
                           QPointF(1365, 1365), QPointF(3130, 530)}) {
            const QPoint pixel = map.ToPixel(at.x(), at.y()).toPoint();
            EXPECT_EQ(Pixel(image, pixel), PlaneAt(map, pixel)) << at.x() << "," << at.y();
        }
        EXPECT_EQ(Pixel(image, map.ToPixel(3900, 3900).toPoint()), 0xFFFFFF);
        EXPECT_TRUE(ColourNear(image, map.ToPixel(2047, 2048), 0xA0A0A0));
        EXPECT_TRUE(ColourNear(image, map.ToPixel(3100, 700), 0x000000));
    }
}

// The plane follows the axis ranges: after a zoom the same pixel shows the
// colour of its new point.
TEST_F(ColourPlaneTest, ZoomRepaintsThePlaneForTheNewRanges) {
    rte::SetCtrlAttribute(Panel(), id::GraphData2, rte::AttrZPlanePosition, 0);
    const QPoint centre = Graph(id::GraphData2)->Map().ToPixel(2030, 330).toPoint();
    EXPECT_EQ(Pixel(Render(id::GraphData2), centre), PlaneAt(Graph(id::GraphData2)->Map(), centre));
    const int before = Pixel(Render(id::GraphData2), centre);

    rte::SetAxisScalingMode(Panel(), id::GraphData2, XAxis, ScaleManual, 3500, 3900);
    rte::SetAxisScalingMode(Panel(), id::GraphData2, YAxis, ScaleManual, 0, 400);
    const auto map = Graph(id::GraphData2)->Map();
    const QImage image = Render(id::GraphData2);
    EXPECT_EQ(Pixel(image, centre), PlaneAt(map, centre));
    EXPECT_NE(Pixel(image, centre), before);
    EXPECT_EQ(Pixel(image, map.ToPixel(3895, 5).toPoint()),
              PlaneAt(map, map.ToPixel(3895, 5).toPoint()));
}

} // namespace

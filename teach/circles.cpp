#include "teach/circles.h"

#include "panel/connection.h"
#include "panel/globals.h"
#include "panel/help.h"
#include "panel/help_texts.h"
#include "panel/ids.h"
#include "rte/graph.h"
#include "rte/panel.h"
#include "rte/stacking.h"
#include "rte/state_reset.h"
#include "teach/reading_dots.h"
#include "teach/table_undo.h"
#include "teach/teach_table.h"
#include "view/panel_transfer.h"

#include <QRectF>
#include <algorithm>
#include <cstdint>
#include <string>

namespace varnik::teach {

using namespace rte;
namespace id = panel::id;

const int sicolarr[15] = {
    0x0000FF, 0xFF0000, 0x000000, 0xFF80C0, 0x008000, 0xFFFF00, 0x808000, 0x800080,
    0x80FFFF, 0xFF0080, 0x400080, 0xFF00FF, 0x80FF00, 0x408080, 0x800000,
};

namespace {

constexpr int BoundaryColor = 0xA0A0A0;
constexpr int FullCircle = 3600;    // tenths of a degree
constexpr double Diagonal = 0.7071; // cos 45 degrees: a row's number sits on its circle there

// The zoom window is 400 units wide and stays inside the plane.
constexpr double ZoomHalf = 200.0;
constexpr double ZoomLowest = ZoomHalf;
constexpr double ZoomHighest = 4095.0 - ZoomHalf;

constexpr int HighlightThickness = 3; // times a thin line

// Around the circles a zoom to rows shows a margin of this share of their
// extent, and never less than this width.
constexpr double RowZoomMargin = 0.1;
constexpr double RowZoomLeast = 100.0;

// Whether GraphData1 and GraphData2 show the teach plane now.
bool planeShown[2];
// The rows whose circles are drawn thicker, -1 for none.
int highlighted[2] = {-1, -1};

bool &PlaneShown(int graph) {
    return planeShown[graph == id::GraphData1 ? 0 : 1];
}

bool IsHighlighted(int row) {
    return row == highlighted[0] || row == highlighted[1];
}

void PlotEllipse(int graph, double x1, double y1, double x2, double y2, int color, int thickness) {
    const int plot =
        PlotArc(panel::panel, graph, x1, y1, x2, y2, 0, FullCircle, color, Transparent);
    if (thickness > 1) SetPlotAttribute(panel::panel, graph, plot, AttrPlotThickness, thickness);
}

// Three slightly shifted outlines make the thin circle of one row stand out;
// the row's number stands at the circle's upper right.
void PlotRowCircle(int graph, int row, const uint16_t *cells) {
    const int32_t x = cells[X], y = cells[Y], r = cells[CTO];
    const double left = x - r, right = x + r, bottom = y - r, top = y + r;
    const int color = sicolarr[row];
    const int thick = IsHighlighted(row) ? HighlightThickness : 1;
    PlotEllipse(graph, left, bottom, right, top, color, thick);
    PlotEllipse(graph, left + 0.025, bottom + 0.025, right + 0.025, top + 0.025, color, thick);
    PlotEllipse(graph, left + 0.05, bottom + 0.05, right + 0.005, top + 0.005, color, thick);
    PlotText(panel::panel, graph, x + r * Diagonal, y + r * Diagonal, std::to_string(row).c_str(),
             color);
}

// The square around a row's circle, in axis units.
QRectF CircleBox(const uint16_t *cells) {
    const double r = std::max<uint16_t>(cells[CTO], 1); // a point still has a place
    return {cells[X] - r, cells[Y] - r, 2 * r, 2 * r};
}

// Every row's circle, whether the row is active or not, over the boundary
// line; highlighted rows last, on top of the others.
void PlotTable(int graph, const uint16_t (*table)[TableColumns]) {
    ClearPlane(graph);
    for (bool top : {false, true})
        for (int row = 0; row < TableRows; ++row)
            if (IsHighlighted(row) == top) PlotRowCircle(graph, row, table[row]);
    PlaneShown(graph) = true;
}

// The table as the panel's cells hold it now, drawn without a transfer.
void PlotCells(int graph) {
    const TableCells cells = ReadTableCells();
    uint16_t table[TableRows][TableColumns];
    std::copy(cells.begin(), cells.end(), &table[0][0]);
    PlotTable(graph, table);
}

// Ends live polling, takes the table as the panel holds it and draws it.
void DrawTeachPlane(int graph) {
    panel::conn.StopPolling();
    view::GetPanelValues();
    PlotTable(graph, ctt);
}

} // namespace

void ClearPlane(int graph) {
    DeleteGraphPlot(panel::panel, graph, AllPlots, DrawNow);
    PlotXY(panel::panel, graph, panel::xramp, panel::yramp, 4096, 5, 12, 0, 1, BoundaryColor);
    PlotReadingDots(graph);
    PlaneShown(graph) = false;
}

void RedrawCircles() {
    for (int graph : {id::GraphData1, id::GraphData2})
        if (PlaneShown(graph)) PlotCells(graph);
}

void HighlightRows(int a, int b) {
    highlighted[0] = a;
    highlighted[1] = b;
    const bool shown = PlaneShown(id::GraphData1) || PlaneShown(id::GraphData2);
    if (!shown && (a >= 0 || b >= 0))
        PlotCells(id::GraphData1);
    else
        RedrawCircles();
}

void ZoomToRows(int a, int b) {
    const TableCells cells = ReadTableCells();
    QRectF box;
    for (int row : {a, b})
        if (row >= 0 && row < TableRows) box |= CircleBox(&cells[row * TableColumns]);
    if (box.isNull()) return;
    const double half =
        std::max((1 + 2 * RowZoomMargin) * std::max(box.width(), box.height()), RowZoomLeast) / 2;
    const QPointF centre = box.center();
    SetAxisScalingMode(panel::panel, id::GraphData2, XAxis, ScaleManual, centre.x() - half,
                       centre.x() + half);
    SetAxisScalingMode(panel::panel, id::GraphData2, YAxis, ScaleManual, centre.y() - half,
                       centre.y() + half);
    SetGraphCursor(panel::panel, id::GraphData2, 1, centre.x(), centre.y());
    PlotCells(id::GraphData2);
    BringToFront(panel::panel, id::GraphData2);
}

void RedrawPlanes() {
    if (!PlaneShown(id::GraphData1)) ClearPlane(id::GraphData1);
    RedrawCircles();
}

void ScaleGraphData2(double min, double max) {
    SetAxisScalingMode(panel::panel, id::GraphData2, XAxis, ScaleManual, min, max);
    SetAxisScalingMode(panel::panel, id::GraphData2, YAxis, ScaleManual, min, max);
}

void ApplyFromAll() {
    DrawTeachPlane(id::GraphData1);
}

void ShowGraphData2() {
    DrawTeachPlane(id::GraphData2);
}

void ZoomGraphData2() {
    DrawTeachPlane(id::GraphData2);
    double x = 0.0, y = 0.0;
    GetGraphCursor(panel::panel, id::GraphData2, 1, &x, &y);
    x = std::clamp(x, ZoomLowest, ZoomHighest);
    y = std::clamp(y, ZoomLowest, ZoomHighest);
    SetAxisScalingMode(panel::panel, id::GraphData2, XAxis, ScaleManual, x - ZoomHalf,
                       x + ZoomHalf);
    SetAxisScalingMode(panel::panel, id::GraphData2, YAxis, ScaleManual, y - ZoomHalf,
                       y + ZoomHalf);
    SetGraphCursor(panel::panel, id::GraphData2, 1, x, y);
}

int CBF_ButtonApplyFromAll(int, int, int event, void *, int, int) {
    if (event == EventCommit) {
        SendToBack(panel::panel, id::GraphData2);
        BringToFront(panel::panel, id::GraphData1);
        ApplyFromAll();
    }
    panel::ShowHelpOnRightClick(event, panel::InfoButtonApplyFromAll);
    return 0;
}

int CBF_ButtonZoom(int, int, int event, void *, int, int) {
    if (event == EventCommit) {
        ScaleGraphData2(0.0, 4096.0);
        BringToFront(panel::panel, id::GraphData2);
        ShowGraphData2();
    }
    panel::ShowHelpOnRightClick(event, panel::InfoButtonZoom);
    return 0;
}

int CBF_GraphData2(int, int, int event, void *, int, int) {
    if (event == EventValueChanged) ZoomGraphData2();
    if (event == EventRightClick) SendToBack(panel::panel, id::GraphData2);
    return 0;
}

namespace {

void ResetCirclesState() {
    planeShown[0] = planeShown[1] = false;
    highlighted[0] = highlighted[1] = -1;
}

const rte::StateReset resetCirclesStateRegistration(ResetCirclesState);

} // namespace

} // namespace varnik::teach

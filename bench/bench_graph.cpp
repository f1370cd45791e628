// Time to plot and repaint the graphs of the main panel::panel, offscreen: the strip
// chart with a full history, the X/Y plane with the boundary line and the 45
// circle arcs, and a cursor move; then a resize of the window, which scales the
// whole panel, and the plane drawn on a 4K window. Prints the median and the
// worst time of each.
#include "app/routing.h"
#include "bench/bench_support.h"
#include "panel/globals.h"
#include "panel/ids.h"
#include "rte/graph.h"
#include "rte/panel.h"

#include <QElapsedTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace varnik;
namespace id = varnik::panel::id;
using namespace varnik::rte;

namespace {

constexpr int Runs = 200;
constexpr int Grey = 0xA0A0A0;
uint16_t xs[4096], ys[4096];
double history[700];

void Front(int control) {
    SetCtrlAttribute(panel::panel, control, AttrVisible, 1);
    SetCtrlAttribute(panel::panel, control, AttrZPlanePosition, 0);
}

void DrawPlane(int graph) {
    DeleteGraphPlot(panel::panel, graph, AllPlots, DrawNow);
    PlotXY(panel::panel, graph, xs, ys, 4096, 5, 12, 0, 1, Grey);
    for (int row = 0; row < 15; ++row) {
        const double x = 200 + 250 * row, y = 3800 - 250 * row, r = 150;
        PlotArc(panel::panel, graph, x - r, y - r, x + r, y + r, 0, 3600, 0xFF0000, Transparent);
        PlotArc(panel::panel, graph, x - r + 0.025, y - r + 0.025, x + r + 0.025, y + r + 0.025, 0,
                3600, 0xFF0000, Transparent);
        PlotArc(panel::panel, graph, x - r + 0.05, y - r + 0.05, x + r + 0.005, y + r + 0.005, 0,
                3600, 0xFF0000, Transparent);
    }
}

} // namespace

int main(int argc, char **argv) {
    if (!bench::OpenMainPanel(argc, argv)) return 1;
    bench::ShowMainPanel();
    for (int i = 0; i < 4096; ++i) {
        xs[i] = static_cast<uint16_t>(i);
        ys[i] = static_cast<uint16_t>(4095 - i);
    }

    QWidget *chart = CtrlWidget(panel::panel, id::GraphRaw1);
    Front(id::GraphRaw1);
    bench::Measure("strip chart: 700 values plotted, repainted", Runs, [&](int run) {
        for (int i = 0; i < 700; ++i)
            history[i] = (i * 37 + run * 11) % 4096;
        SetCtrlAttribute(panel::panel, id::GraphRaw1, AttrPointsPerScreen, 101);
        PlotStripChart(panel::panel, id::GraphRaw1, history, 700, 0, 0);
        chart->repaint();
    });
    SetCtrlAttribute(panel::panel, id::GraphRaw1, AttrVisible, 0);

    QWidget *zoom = CtrlWidget(panel::panel, id::GraphData2);
    Front(id::GraphData2);
    bench::Measure("plane: line of 4096 points + 45 arcs, repainted", Runs, [&](int run) {
        SetAxisScalingMode(panel::panel, id::GraphData2, XAxis, ScaleManual, run % 2, 4095);
        DrawPlane(id::GraphData2);
        zoom->repaint();
    });
    SetCtrlAttribute(panel::panel, id::GraphData2, AttrZPlanePosition, 100);

    QWidget *plane = CtrlWidget(panel::panel, id::GraphData1);
    Front(id::GraphData1);
    DrawPlane(id::GraphData1);
    bench::Measure("cursor move on the drawn plane, repainted", Runs, [&](int run) {
        SetGraphCursor(panel::panel, id::GraphData1, 1, (run * 97) % 4096, (run * 61) % 4096);
        plane->repaint();
    });

    // The panel scaled for another window size: placed and painted once per size.
    QWidget *window = PanelWidget(panel::panel);
    const QSize sizes[] = {{1024, 768}, {1920, 1080}};
    bench::Measure("window resized (1024x768 <-> 1920x1080): panel scaled, repainted", Runs / 4,
                   [&](int run) {
                       window->resize(sizes[run % 2]);
                       ProcessSystemEvents();
                       window->repaint();
                   });
    window->resize(3840, 2160);
    ProcessSystemEvents();
    bench::Measure(
        "plane at 3840x2160: line of 4096 points + 45 arcs, repainted", Runs / 4, [&](int run) {
            SetAxisScalingMode(panel::panel, id::GraphData1, XAxis, ScaleManual, run % 2, 4095);
            DrawPlane(id::GraphData1);
            plane->repaint();
        });

    DiscardPanel(panel::panel);
    CloseCVIRTE();
    return 0;
}

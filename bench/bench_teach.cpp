// Figures for the colour teach: the growth passes of the automatic adjustment
// in their worst case, and one drawing of the teach plane.
#include "app/routing.h"
#include "app/startup.h"
#include "bench/bench_support.h"
#include "link/image.h"
#include "panel/connection.h"
#include "panel/globals.h"
#include "panel/ids.h"
#include "rte/panel.h"
#include "teach/auto_adjust.h"
#include "teach/circles.h"
#include "teach/teach_table.h"

#include <QWidget>
#include <chrono>
#include <cstdio>
#include <functional>

using namespace varnik;
using Clock = std::chrono::steady_clock;

namespace {

// Microseconds per call of f, averaged over n calls; prepare runs untimed before each.
double MicrosPerCall(int n, const std::function<void()> &prepare, const std::function<void()> &f) {
    double total = 0;
    for (int i = 0; i < n; ++i) {
        prepare();
        const auto start = Clock::now();
        f();
        total += std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    }
    return total / n;
}

void SetRow(int row, uint16_t x, uint16_t y, uint16_t intensity) {
    const uint16_t values[teach::TableColumns] = {x, y, 1, intensity, 10};
    for (int w = 0; w < teach::TableColumns; ++w)
        teach::ctt[row][w] = values[w];
    panel::conn.maxcolno = 15;
}

// Rows 1000 apart on a grid with one common band: every pair is tested in
// every pass and no circle ever reaches another.
void FarRowsOneBand() {
    for (int row = 0; row < teach::TableRows; ++row)
        SetRow(row, uint16_t(1000 * (row % 4)), uint16_t(1000 * (row / 4)), 1000);
}

// All rows on one point with bands far apart: every circle meets every other,
// and the bands let each of them grow.
void OnePointBandsApart() {
    for (int row = 0; row < teach::TableRows; ++row)
        SetRow(row, 1000, 1000, uint16_t(1000 + 400 * row));
}

void BenchGrowth() {
    const struct {
        const char *name;
        void (*table)();
    } cases[] = {{"rows apart, one band", FarRowsOneBand},
                 {"one point, bands apart", OnePointBandsApart}};
    for (const auto &c : cases) {
        const double us = MicrosPerCall(2000, c.table, teach::GrowTolerances);
        std::printf(
            "growth, 15 active rows never blocked, 199 passes (%s): %.1f us, rows end at %d\n",
            c.name, us, teach::ctt[14][teach::CTO]);
    }
}

void BenchDrawing() {
    QWidget *graph = rte::CtrlWidget(panel::panel, panel::id::GraphData1);
    const auto nothing = [] {};
    std::printf("teach plane drawing, 46 plots (ApplyFromAll): %.1f us\n",
                MicrosPerCall(200, nothing, teach::ApplyFromAll));
    std::printf("teach plane drawing and rendering the graph (%dx%d pixels): %.1f us\n",
                graph->width(), graph->height(), MicrosPerCall(200, nothing, [&] {
                    teach::ApplyFromAll();
                    graph->grab(); // renders even when the panel is not on screen
                }));
    std::printf("zoom step, drawing and 400-unit window (ZoomGraphData2): %.1f us\n",
                MicrosPerCall(200, nothing, teach::ZoomGraphData2));
}

} // namespace

int main(int argc, char **argv) {
    BenchGrowth();
    if (!bench::OpenMainPanel(argc, argv)) return 1;
    BenchDrawing();
    rte::DiscardPanel(panel::panel);
    rte::CloseCVIRTE();
    return 0;
}

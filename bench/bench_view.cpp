// Cost of the display work in one polling cycle, offscreen: the displays, the
// limit pair and the history shift alone, then with the graph update and the
// repaint that the next event processing does, for the X/Y plane (source 0),
// the RGB chart (1) and the intensity band (5). Prints the median and the worst.
#include "app/routing.h"
#include "app/startup.h"
#include "bench/bench_support.h"
#include "link/image.h"
#include "panel/connection.h"
#include "panel/globals.h"
#include "panel/ids.h"
#include "rte/panel.h"
#include "view/eval_modes.h"
#include "view/live_display.h"
#include "view/source_view.h"

#include <QElapsedTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace varnik;
using namespace varnik::rte;
namespace id = varnik::panel::id;

namespace {

constexpr int Runs = 1000;

// A new measurement each run, so every display really changes.
void NextReply(int run) {
    panel::conn.dataR = static_cast<uint16_t>(1000 + run % 500);
    panel::conn.dataG = static_cast<uint16_t>(1500 + run % 300);
    panel::conn.dataB = static_cast<uint16_t>(700 + run % 200);
    panel::conn.dataX = static_cast<uint16_t>(1200 + run % 100);
    panel::conn.dataY = static_cast<uint16_t>(1800 + run % 100);
    panel::conn.dataINT = static_cast<uint16_t>(1000 + run % 400);
    panel::conn.dataCOL = static_cast<uint16_t>(run % 2 ? 0 : 255);
}

void ChooseSource(int source) {
    SetCtrlVal(panel::panel, id::SelectSource, source);
    view::DispVis();
}

} // namespace

int main(int argc, char **argv) {
    if (!bench::OpenMainPanel(argc, argv)) return 1;
    app::InitVars();
    bench::ShowMainPanel();

    ChooseSource(1);
    bench::Measure("SetPanelData: displays, limit pair, history shift", Runs, [](int run) {
        NextReply(run);
        view::SetPanelData();
    });
    for (int source : {0, 1, 5}) {
        ChooseSource(source);
        char what[80];
        std::snprintf(what, sizeof what, "cycle, source %d: SetPanelData, ShowGraph, repaint",
                      source);
        bench::Measure(what, Runs, [](int run) {
            NextReply(run);
            view::SetPanelData();
            view::ShowGraph();
            ProcessSystemEvents();
        });
    }
    bench::Measure("InitEval (mode change, no warning), with DispVis", Runs, [](int run) {
        SetCtrlVal(panel::panel, id::Evalmode, run % 6);
        view::InitEval();
    });

    DiscardPanel(panel::panel);
    CloseCVIRTE();
    return 0;
}

// What the bench programs share: the start with our run-time layer, offscreen,
// the main panel::panel loaded and shown once paints can reach its widgets; and the
// timing of a step.
#pragma once

#include "app/routing.h"
#include "app/startup.h"
#include "panel/globals.h"
#include "rte/panel.h"

#include <QElapsedTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace bench {

// False, with a message, when the panel::panel file cannot be loaded.
inline bool OpenMainPanel(int &argc, char **argv) {
    using namespace varnik;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    rte::InitCVIRTEEx(argc, argv);
    app::RegisterRouting();
    panel::panel = rte::LoadPanel(0, "VARNIKV10.uir", 1);
    if (panel::panel >= 0) return true;
    std::fprintf(stderr, "panel file not found\n");
    rte::CloseCVIRTE();
    return false;
}

// Shown at the panel file's size, whatever the size of the offscreen screen,
// so the figures stay comparable.
inline void ShowMainPanel() {
    using namespace varnik;
    QWidget *window = rte::PanelWidget(panel::panel);
    const QSize panelSize = window->size();
    rte::DisplayPanel(panel::panel);
    window->resize(panelSize);
    QElapsedTimer wait;
    wait.start();
    while (!window->windowHandle()->isExposed() && wait.elapsed() < 5000)
        rte::ProcessSystemEvents();
}

// Runs the step once to warm caches and fonts, then `runs` times (numbered
// from 1), and prints the median and the worst time.
template <class Step> void Measure(const char *what, int runs, Step step) {
    step(0);
    std::vector<double> ms;
    for (int run = 1; run <= runs; ++run) {
        QElapsedTimer t;
        t.start();
        step(run);
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%-58s median %7.3f ms   worst %7.3f ms   (%d runs)\n", what, ms[ms.size() / 2],
                ms.back(), runs);
}

} // namespace bench

// How every bench program starts: our run-time layer, offscreen, with the main
// panel loaded, and the panel shown once paints can reach its widgets.
#pragma once

#include "app/routing.h"
#include "app/rte/panel.h"
#include "app/startup.h"

#include <QElapsedTimer>
#include <QWidget>
#include <QWindow>
#include <cstdio>

namespace bench {

// False, with a message, when the panel file cannot be loaded.
inline bool OpenMainPanel(int &argc, char **argv) {
    using namespace varnik::app;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    rte::InitCVIRTEEx(argc, argv);
    RegisterRouting();
    panel = rte::LoadPanel(0, "VARNIKV10.uir", 1);
    if (panel >= 0) return true;
    std::fprintf(stderr, "panel file not found\n");
    rte::CloseCVIRTE();
    return false;
}

inline void ShowMainPanel() {
    using namespace varnik::app;
    rte::DisplayPanel(panel);
    QElapsedTimer wait;
    wait.start();
    while (!rte::PanelWidget(panel)->windowHandle()->isExposed() && wait.elapsed() < 5000)
        rte::ProcessSystemEvents();
}

} // namespace bench

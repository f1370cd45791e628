#include "tests/fuzz/fuzz_env.h"

#include "app/routing.h"
#include "app/startup.h"
#include "panel/globals.h"
#include "rte/panel.h"

#include <QByteArray>
#include <cstdio>
#include <cstdlib>

namespace fuzzenv {

Popups popups;

void StartProgram() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    varnik::rte::InitCVIRTEEx(argc, argv);
    varnik::app::RegisterRouting();
    varnik::rte::SetPopupHandler(&popups);
    varnik::panel::panel = varnik::rte::LoadPanel(0, "VARNIKV10.uir", 1);
    if (varnik::panel::panel < 0) {
        std::fprintf(stderr, "panel file not found beside the fuzz target\n");
        std::abort();
    }
    varnik::app::InitVars();
    // libFuzzer ends with exit(): the panel and the application go first,
    // while the libraries they use are still there.
    std::atexit([] {
        varnik::rte::DiscardPanel(varnik::panel::panel);
        varnik::rte::CloseCVIRTE();
    });
}

} // namespace fuzzenv

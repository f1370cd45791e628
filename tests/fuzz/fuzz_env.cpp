#include "tests/fuzz/fuzz_env.h"

#include "app/routing.h"
#include "app/rte/panel.h"
#include "app/startup.h"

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
    varnik::app::rte::InitCVIRTEEx(argc, argv);
    varnik::app::RegisterRouting();
    varnik::app::rte::SetPopupHandler(&popups);
    varnik::app::panel = varnik::app::rte::LoadPanel(0, "VARNIKV10.uir", 1);
    if (varnik::app::panel < 0) {
        std::fprintf(stderr, "panel file not found beside the fuzz target\n");
        std::abort();
    }
    varnik::app::InitVars();
    // libFuzzer ends with exit(): the panel and the application go first,
    // while the libraries they use are still there.
    std::atexit([] {
        varnik::app::rte::DiscardPanel(varnik::app::panel);
        varnik::app::rte::CloseCVIRTE();
    });
}

} // namespace fuzzenv

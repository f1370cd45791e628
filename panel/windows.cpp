/*
 * Loads, shows and hides the windows beside the main panel. The caller owns each window's handle:
 * OpenWindow fills it once and uses it again, and since HideOnClose does not discard the panel,
 * the handle stays good for the next opening.
 */
#include "panel/windows.h"

#include "panel/globals.h"
#include "panel/ids.h"
#include "rte/panel.h"
#include "rte/popup.h"

#include <cstdio>

namespace varnik::panel {

int OpenWindow(int *handle, const char *panelFile) {
    // A failed load leaves the handle at zero or below, so the next call tries the file again.
    if (*handle <= 0) *handle = rte::LoadPanel(0, panelFile, 1);
    if (*handle > 0)
        rte::DisplayPanelBeside(*handle, panel, id::GraphData1);
    else
        rte::MessagePopup("Missing panel file", TellMissingPanelFile(panelFile).c_str());
    return *handle;
}

std::string TellMissingPanelFile(const char *panelFile) {
    const std::string text = std::string("Cannot load the panel file ") + panelFile +
                             ": it belongs beside the program or in ../share/varnik-scope "
                             "from the program's folder. Install VARNIK-Scope again.";
    std::fprintf(stderr, "varnik-scope: %s\n", text.c_str());
    return text;
}

int HideOnClose(int window, int event) {
    if (event != rte::EventClose) return 0;
    int mainShown = 0;
    rte::GetPanelAttribute(panel, rte::AttrVisible, &mainShown);
    if (mainShown)
        rte::HidePanel(window);
    else
        rte::QuitUserInterface(0); // the last window the program showed
    return 0;
}

} // namespace varnik::panel

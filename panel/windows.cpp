#include "panel/windows.h"

#include "rte/panel.h"

namespace varnik::panel {

int OpenWindow(int *handle, const char *panelFile) {
    if (*handle <= 0) *handle = rte::LoadPanel(0, panelFile, 1);
    if (*handle > 0) rte::DisplayPanel(*handle);
    return *handle;
}

int HideOnClose(int panel, int event) {
    if (event == rte::EventClose) rte::HidePanel(panel);
    return 0;
}

} // namespace varnik::panel

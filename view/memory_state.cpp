/*
 * Compares the panel's parameter set with the last known RAM and EEPROM images and puts the result
 * into words. The panel is read afresh at each call, while the images come from the connection,
 * where a null pointer means not known.
 */
#include "view/memory_state.h"

#include "link/change_log.h"
#include "link/protocol.h"
#include "panel/connection.h"
#include "panel/globals.h"
#include "panel/ids.h"
#include "rte/panel.h"
#include "view/panel_transfer.h"

#include <algorithm>

namespace varnik::view {

namespace {

bool Same(const uint16_t *a, const uint16_t *b) {
    // Both arrays must hold ImageWords words; one differing word makes the sets unequal.
    return std::equal(a, a + link::ImageWords, b);
}

const char *Is(bool same) {
    return same ? " = " : " \u2260 ";
}

} // namespace

std::string MemoryState() {
    const uint16_t *ram = panel::conn.KnownImage(link::RamTarget);
    const uint16_t *eeprom = panel::conn.KnownImage(link::EepromTarget);
    if (!ram && !eeprom) return "unknown";
    uint16_t shown[link::ImageWords];
    PanelImage(shown);
    // Exactly one image is known here, so the same test picks both the pointer to compare and the
    // name to print.
    if (!ram || !eeprom)
        return std::string("panel") + Is(Same(shown, ram ? ram : eeprom)) +
               (ram ? link::RamTarget : link::EepromTarget);
    const bool panelIsRam = Same(shown, ram), ramIsEeprom = Same(ram, eeprom);
    // The chain below would hide that the panel holds what the EEPROM does.
    if (!panelIsRam && !ramIsEeprom && Same(shown, eeprom)) return "RAM \u2260 EEPROM = panel";
    return std::string("panel") + Is(panelIsRam) + "RAM" + Is(ramIsEeprom) + "EEPROM";
}

void ShowMemoryState() {
    rte::SetCtrlAttribute(panel::panel, panel::id::DispMemories, rte::AttrLabelText,
                          MemoryState().c_str());
}

} // namespace varnik::view

// The three SELECT toggles: exactly one of RAM, EEPROM and FILE is on.
#include "command/buttons.h"

#include "panel/connection.h"
#include "panel/globals.h"
#include "panel/help.h"
#include "panel/help_texts.h"
#include "panel/ids.h"
#include "rte/panel.h"

namespace varnik::command {

using namespace rte;
namespace id = panel::id;

namespace {

// Turning a toggle on selects its target and turns the other two off; turning
// the lit one off falls back to RAM.
void Select(int event, int control, uint16_t selected) {
    panel::ShowHelpOnRightClick(event, panel::InfoSelectMEM);
    if (event != EventValueChanged) return;
    int on = 0;
    GetCtrlVal(panel::panel, control, &on);
    if (!on) {
        panel::conn.target = link::RAM;
        SetCtrlVal(panel::panel, id::SelectRAM, 1);
        return;
    }
    panel::conn.target = selected;
    for (int other : {id::SelectRAM, id::SelectEEPROM, id::SelectFILE})
        SetCtrlVal(panel::panel, other, other == control);
}

} // namespace

int CBF_SelectRAM(int, int, int event, void *, int, int) {
    Select(event, id::SelectRAM, link::RAM);
    return 0;
}

int CBF_SelectEEPROM(int, int, int event, void *, int, int) {
    Select(event, id::SelectEEPROM, link::EEPROM);
    return 0;
}

int CBF_SelectFILE(int, int, int event, void *, int, int) {
    Select(event, id::SelectFILE, link::DATFILE);
    return 0;
}

} // namespace varnik::command

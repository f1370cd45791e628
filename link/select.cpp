// The three SELECT toggles: exactly one of RAM, EEPROM and FILE is on.
#include "app/help.h"
#include "app/help_texts.h"
#include "app/panel_ids.h"
#include "app/rte/panel.h"
#include "app/startup.h"
#include "link/transactions.h"

namespace varnik::link {

using namespace app::rte;
namespace id = app::id;

namespace {

// Turning a toggle on selects its target and turns the other two off; turning
// the lit one off falls back to RAM.
void Select(int event, int control, uint16_t selected) {
    app::ShowHelpOnRightClick(event, app::InfoSelectMEM);
    if (event != EventValueChanged) return;
    int on = 0;
    GetCtrlVal(app::panel, control, &on);
    if (!on) {
        target = RAM;
        SetCtrlVal(app::panel, id::SelectRAM, 1);
        return;
    }
    target = selected;
    for (int other : {id::SelectRAM, id::SelectEEPROM, id::SelectFILE})
        SetCtrlVal(app::panel, other, other == control);
}

} // namespace

int CBF_SelectRAM(int, int, int event, void *, int, int) {
    Select(event, id::SelectRAM, RAM);
    return 0;
}

int CBF_SelectEEPROM(int, int, int event, void *, int, int) {
    Select(event, id::SelectEEPROM, EEPROM);
    return 0;
}

int CBF_SelectFILE(int, int, int event, void *, int, int) {
    Select(event, id::SelectFILE, DATFILE);
    return 0;
}

} // namespace varnik::link

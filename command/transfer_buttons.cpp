// SEND and GET: to and from the sensor, or a parameter file with FILE selected.
#include "command/buttons.h"
#include "command/parafile.h"
#include "panel/connection.h"
#include "panel/help.h"
#include "panel/help_texts.h"
#include "rte/panel.h"
#include "view/panel_changes.h"
#include "view/panel_transfer.h"

namespace varnik::command {

void SendPanelPara() {
    view::GetPanelValues();
    view::CopyVarsToPP();
    panel::conn.SendPara();
}

int CBF_ButtonSend(int, int, int event, void *, int, int) {
    panel::ShowHelpOnRightClick(event, panel::InfoButtonSend);
    if (event != rte::EventCommit) return 0;
    panel::conn.WaitPacing();
    if (panel::conn.target == link::DATFILE)
        SendParaToFile();
    else
        SendPanelPara();
    return 0;
}

int CBF_ButtonGet(int, int, int event, void *, int, int) {
    panel::ShowHelpOnRightClick(event, panel::InfoButtonGet);
    if (event != rte::EventCommit) return 0;
    // What was neither sent nor saved goes only on the operator's word; Cancel
    // leaves the sensor and the files alone.
    if (!view::ConfirmLosingChanges(panel::InfoGetUnsent, "GET")) return 0;
    panel::conn.WaitPacing();
    if (panel::conn.target == link::DATFILE)
        ReadParaFromFile();
    else
        panel::conn.GetPara();
    return 0;
}

} // namespace varnik::command

// PORT: a new connection on the port the operator picks.
#include "command/borrow.h"
#include "command/buttons.h"
#include "link/polling.h"
#include "link/transactions.h"
#include "panel/globals.h"
#include "panel/help.h"
#include "panel/help_texts.h"
#include "panel/ids.h"
#include "rte/panel.h"
#include "rte/popup.h"
#include "rte/serial.h"
#include "view/panel_changes.h"

namespace varnik::command {

using namespace rte;
using link::com;
namespace id = panel::id;

namespace {

constexpr char KeepPanel[] = "Reconnect and keep the panel";

// Closes the port in use and connects to the one chosen, which PORT shows
// from now on; `connect` does the new connection's work.
void Connect(uint16_t chosen, void (*connect)(int port)) {
    link::poll = 0;
    CloseCom(com); // fails only when it was not open, which leaves nothing to close
    SetCtrlVal(panel::panel, id::EditConnect, chosen);
    GetCtrlVal(panel::panel, id::EditConnect, &com);
    SetCtrlVal(panel::panel, id::DispStatus, "Init COM-Port ...");
    connect(com);
}

} // namespace

int CBF_EditConnect(int, int, int event, void *, int, int) {
    panel::ShowHelpOnRightClick(event, panel::InfoEditConnect);
    if (event != EventCommit) return 0;
    uint16_t chosen = com;
    GetCtrlVal(panel::panel, id::EditConnect, &chosen);
    // PORT shows the port in use until the operator has answered.
    SetCtrlVal(panel::panel, id::EditConnect, com);
    // Values typed or taught but not sent are lost to the new sensor's GET
    // only on the operator's word; on the same port they may stay instead.
    if (chosen == com && view::PanelValuesChanged()) {
        if (ConfirmPopup(panel::QuestionTitle, panel::InfoReconnectUnsent, KeepPanel, "Cancel") ==
            1)
            Connect(chosen, link::ReconnectKeepingImage);
        return 0;
    }
    if (view::ConfirmLosingChanges(panel::InfoChangePortUnsent, "Change port"))
        Connect(chosen, ConnectPort);
    return 0;
}

} // namespace varnik::command

// PORT: a new connection on the port the operator picks.
#include "command/borrow.h"
#include "command/buttons.h"
#include "panel/connection.h"
#include "panel/globals.h"
#include "panel/help.h"
#include "panel/help_texts.h"
#include "panel/ids.h"
#include "rte/panel.h"
#include "rte/popup.h"
#include "view/panel_changes.h"

namespace varnik::command {

using namespace rte;
namespace id = panel::id;

namespace {

constexpr char KeepPanel[] = "Reconnect and keep the panel";

// Closes the port in use and connects to the one chosen, which PORT shows
// from now on; `connect` does the new connection's work.
void Connect(uint16_t chosen, void (*connect)(int port)) {
    link::Connection &conn = panel::conn;
    conn.poll = 0;
    conn.ClosePort();
    SetCtrlVal(panel::panel, id::EditConnect, chosen);
    GetCtrlVal(panel::panel, id::EditConnect, &conn.com);
    SetCtrlVal(panel::panel, id::DispStatus, "Init COM-Port ...");
    connect(conn.com);
}

void ReconnectKeepingPanel(int port) {
    panel::conn.ReconnectKeepingImage(port);
}

} // namespace

int CBF_EditConnect(int, int, int event, void *, int, int) {
    panel::ShowHelpOnRightClick(event, panel::InfoEditConnect);
    if (event != EventCommit) return 0;
    const uint16_t com = panel::conn.com;
    uint16_t chosen = com;
    GetCtrlVal(panel::panel, id::EditConnect, &chosen);
    // PORT shows the port in use until the operator has answered.
    SetCtrlVal(panel::panel, id::EditConnect, com);
    // Values typed or taught but not sent are lost to the new sensor's GET
    // only on the operator's word; on the same port they may stay instead.
    if (chosen == com && view::PanelValuesChanged()) {
        if (ConfirmPopup(panel::QuestionTitle, panel::InfoReconnectUnsent, KeepPanel, "Cancel") ==
            1)
            Connect(chosen, ReconnectKeepingPanel);
        return 0;
    }
    if (view::ConfirmLosingChanges(panel::InfoChangePortUnsent, "Change port"))
        Connect(chosen, ConnectPort);
    return 0;
}

} // namespace varnik::command

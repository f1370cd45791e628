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
#include "rte/serial.h"
#include "view/panel_changes.h"

namespace varnik::command {

using namespace rte;
using link::com;
namespace id = panel::id;

int CBF_EditConnect(int, int, int event, void *, int, int) {
    panel::ShowHelpOnRightClick(event, panel::InfoEditConnect);
    if (event != EventCommit) return 0;
    // Values typed or taught but not sent are not lost to the new sensor's
    // GET without the operator's word; Cancel keeps the old port.
    if (!view::ConfirmLosingChanges()) {
        SetCtrlVal(panel::panel, id::EditConnect, com);
        return 0;
    }
    link::poll = 0;
    CloseCom(com); // fails only when it was not open, which leaves nothing to close
    GetCtrlVal(panel::panel, id::EditConnect, &com);
    SetCtrlVal(panel::panel, id::DispStatus, "Init COM-Port ...");
    ConnectPort(com);
    return 0;
}

} // namespace varnik::command

// Opening the serial port and changing it.
#include "link/change_log.h"
#include "link/failures.h"
#include "link/image.h"
#include "link/polling.h"
#include "link/recording.h"
#include "link/transactions.h"
#include "panel/globals.h"
#include "panel/help.h"
#include "panel/help_texts.h"
#include "panel/ids.h"
#include "rte/panel.h"
#include "rte/serial.h"
#include "view/live_display.h"
#include "view/panel_changes.h"
#include "view/transfer_line.h"

#include <cstring>

namespace varnik::link {

using namespace rte;
namespace id = panel::id;

namespace {

// A new connection owes nothing to the sensor before it: no measurement of
// this one is shown yet, its failures and damaged replies count afresh,
// nothing was transferred with it, and neither its identification nor what
// its memories hold is known.
void StartConnection() {
    measured = false;
    szIdent[0] = '\0';
    ForgetSensorImages();
    ForgetFailures();
    view::GreyLiveDisplays(true);
    view::ClearTransferNote();
}

} // namespace

void InitRS232(int port) {
    poll = 0;
    StartConnection();
    ret = static_cast<int16_t>(OpenSensorPort(port, ""));
    // Why the port failed and what to do, beside its short status text.
    SetCtrlAttribute(panel::panel, id::DispStatus, AttrTooltipText, ComOpenFailureText().c_str());
    if (ret < 0) {
        std::strncpy(szStatus, PortErrorText(ret), sizeof szStatus - 1);
        SetCtrlVal(panel::panel, id::DispStatus, szStatus);
        return;
    }
    CheckComLine();
}

int CBF_EditConnect(int, int, int event, void *, int, int) {
    panel::ShowHelpOnRightClick(event, panel::InfoEditConnect);
    if (event != EventCommit) return 0;
    // Values typed or taught but not sent are not lost to the new sensor's
    // GET without the operator's word; Cancel keeps the old port.
    if (!view::ConfirmLosingChanges()) {
        SetCtrlVal(panel::panel, id::EditConnect, com);
        return 0;
    }
    poll = 0;
    StopRecording(); // a recording belongs to the sensor it began with
    CloseCom(com);   // fails only when it was not open, which leaves nothing to close
    GetCtrlVal(panel::panel, id::EditConnect, &com);
    SetCtrlVal(panel::panel, id::DispStatus, "Init COM-Port ...");
    InitRS232(com);
    return 0;
}

} // namespace varnik::link

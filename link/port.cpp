// Opening the serial port and changing it.
#include "link/polling.h"
#include "link/transactions.h"
#include "panel/globals.h"
#include "panel/help.h"
#include "panel/help_texts.h"
#include "panel/ids.h"
#include "rte/panel.h"
#include "rte/serial.h"

#include <cstring>

namespace varnik::link {

using namespace rte;
namespace id = panel::id;

const char *PortErrorText(int16_t result) {
    switch (result) {
    case -1: return "Unknown system error";
    case -2: return "Invalid port number";
    case -3: return "Port is not open";
    case -4: return "Unknown I/0 error";
    case -6: return "No serial port found";
    case -7: return "Cannot open port";
    case -99: return "Timeout";
    default: return "RS-232 error!";
    }
}

void InitRS232(int port) {
    poll = 0;
    ret = static_cast<int16_t>(OpenComConfig(port, "", 19200, 0, 8, 1, 1024, 1024));
    // Why the port failed and what to do, beside its short status text.
    SetCtrlAttribute(panel::panel, id::DispStatus, AttrTooltipText, ComOpenFailureText().c_str());
    if (ret < 0) {
        std::strncpy(szStatus, PortErrorText(ret), sizeof szStatus - 1);
        SetCtrlVal(panel::panel, id::DispStatus, szStatus);
        return;
    }
    SetComTime(port, 2.0);
    FlushInQ(port);
    FlushOutQ(port);
    SetCTSMode(port, 0);
    CheckComLine();
}

int CBF_EditConnect(int, int, int event, void *, int, int) {
    panel::ShowHelpOnRightClick(event, panel::InfoEditConnect);
    if (event != EventCommit) return 0;
    poll = 0;
    CloseCom(com);
    GetCtrlVal(panel::panel, id::EditConnect, &com);
    SetCtrlVal(panel::panel, id::DispStatus, "Init COM-Port ...");
    InitRS232(com);
    return 0;
}

} // namespace varnik::link

// Opening the serial port and changing it.
#include "link/polling.h"
#include "link/recording.h"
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

void InitRS232(int port) {
    poll = 0;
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
    poll = 0;
    StopRecording(); // a recording belongs to the sensor it began with
    CloseCom(com);
    GetCtrlVal(panel::panel, id::EditConnect, &com);
    SetCtrlVal(panel::panel, id::DispStatus, "Init COM-Port ...");
    InitRS232(com);
    return 0;
}

} // namespace varnik::link

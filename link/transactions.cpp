// The connection check and the parameter transactions SEND and GET.
#include "link/transactions.h"

#include "link/failures.h"
#include "link/image.h"
#include "link/parafile.h"
#include "link/polling.h"
#include "panel/globals.h"
#include "panel/help.h"
#include "panel/help_texts.h"
#include "panel/ids.h"
#include "rte/panel.h"
#include "rte/popup.h"
#include "rte/serial.h"
#include "rte/utility.h"
#include "teach/table_undo.h"
#include "view/eval_modes.h"
#include "view/panel_transfer.h"

#include <algorithm>
#include <iterator>

namespace varnik::link {

using namespace rte;
namespace id = panel::id;

int16_t ret;
char szStatus[48];
uint16_t target;

void CheckComLine() {
    // InitRS232 has just flushed both queues.
    order = 7;
    FillTxBuf(7);
    ComWrt(com, szWriteBuf, FrameBytes);
    if (!WaitReply(IdentBytes)) {
        ShowTimeout();
        return;
    }
    GetRxBufIdent();
    SetCtrlVal(panel::panel, id::DispStatus, szIdent);
    GetPara();
}

void SendPara() {
    poll = 0;
    order = target == RAM ? 1 : 2;
    transbeg = Timer();
    waitdel = target == RAM ? 0.2 : 0.3;
    view::GetPanelValues();
    CopyVarsToPP();
    FillTxBuf(static_cast<uint8_t>(order));
    nBytesW = static_cast<uint16_t>(std::max(ComWrt(com, szWriteBuf, FrameBytes), 0));
    const bool written = nBytesW == FrameBytes;
    if (!written) {
        NoteShortWrite();
        ShowTimeout();
    }
    NoteTransfer(target == RAM ? "SEND to RAM" : "SEND to EEPROM", written);
}

void GetPara() {
    poll = 0;
    // EEPROM reads order 4; RAM, and the read after a connection check while
    // FILE is selected, read the sensor's RAM with order 3.
    order = target == EEPROM ? 4 : 3;
    transbeg = Timer();
    waitdel = 0.2;
    FlushInQ(com);
    FlushOutQ(com);
    FillTxBuf(static_cast<uint8_t>(order));
    ComWrt(com, szWriteBuf, FrameBytes);
    const char *source = order == 4 ? "GET from EEPROM" : "GET from RAM";
    if (!WaitReply(2 * anzpara)) {
        ShowTimeout();
        NoteTransfer(source, false);
        return;
    }
    GetRxBufPara();
    {
        const teach::TableStep step(source);
        CopyPPtoVars();
        view::SetPanelValues();
        view::InitEval();
    }
    NoteTransfer(source, true);
}

void ShowTimeout() {
    SetCtrlVal(panel::panel, id::DispStatus, "TIMEOUT");
    ShowStatusTip();
    MessagePopup(panel::WarningTitle, panel::InfoTimeout);
}

int CBF_ButtonSend(int, int, int event, void *, int, int) {
    panel::ShowHelpOnRightClick(event, panel::InfoButtonSend);
    if (event != EventCommit) return 0;
    WaitPacing();
    if (target == DATFILE)
        SendParaToFile();
    else
        SendPara();
    return 0;
}

int CBF_ButtonGet(int, int, int event, void *, int, int) {
    panel::ShowHelpOnRightClick(event, panel::InfoButtonGet);
    if (event != EventCommit) return 0;
    WaitPacing();
    if (target == DATFILE)
        ReadParaFromFile();
    else
        GetPara();
    return 0;
}

void ResetTransactionState() {
    ret = 0;
    std::fill(std::begin(szStatus), std::end(szStatus), 0);
    target = 0;
}

} // namespace varnik::link

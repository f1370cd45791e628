// The connection check and the parameter transactions SEND and GET.
#include "link/transactions.h"

#include "link/change_log.h"
#include "link/exchange.h"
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
#include "rte/state_reset.h"
#include "rte/utility.h"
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
    if (!Exchange(Order::Ident, IdentReplyBytes)) return ShowTimeout();
    GetRxBufIdent();
    SetCtrlVal(panel::panel, id::DispStatus, szIdent);
    GetPara();
}

void SendPara() {
    poll = 0;
    const bool eeprom = target != RAM;
    transbeg = Timer();
    waitdel = eeprom ? EepromStorePacing : RamStorePacing;
    view::GetPanelValues();
    CopyVarsToPP();
    const char *what = eeprom ? "SEND to EEPROM" : "SEND to RAM";
    if (!Exchange(eeprom ? Order::StoreEeprom : Order::StoreRam, 0)) {
        ShowTimeout();
        return NoteTransfer(what, false);
    }
    const std::string remark = LogTransfer(eeprom ? EepromTarget : RamTarget);
    if (!eeprom) return NoteTransfer(what, true, remark);
    std::string warning;
    const bool verified = VerifyEepromWrite(&warning);
    NoteTransferAs(what, verified ? "verified" : "NOT verified", true, remark);
    if (!verified) MessagePopup(panel::WarningTitle, warning.c_str());
}

void GetPara() {
    poll = 0;
    // The read after a connection check while FILE is selected reads RAM.
    const bool eeprom = target == EEPROM;
    const char *source = eeprom ? "GET from EEPROM" : "GET from RAM";
    if (!ReadParameters(eeprom, pp)) {
        ShowTimeout();
        NoteTransfer(source, false);
        return;
    }
    KnowImage(eeprom ? EepromTarget : RamTarget, pp);
    ShowReadSet(source);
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

namespace {

void ResetTransactionState() {
    ret = 0;
    std::fill(std::begin(szStatus), std::end(szStatus), 0);
    target = 0;
}

const rte::StateReset registered(ResetTransactionState);

} // namespace

} // namespace varnik::link

// The STATUS tooltip's account of the link: what a failed exchange got, and the
// damaged measurement replies since GO.
#include "link/failures.h"

#include "link/image.h"
#include "link/transactions.h"
#include "panel/globals.h"
#include "panel/ids.h"
#include "rte/panel.h"

#include <string>

namespace varnik::link {

void NoteDamagedReply() {
    CountDamagedReply();
    ShowStatusTip();
}

void ClearDamagedCount() {
    ndamagedrow = 0;
    if (ndamaged == 0) return;
    ndamaged = 0;
    ShowStatusTip(); // the count of an earlier GO goes
}

// Explains "TIMEOUT" for as long as the status line shows it.
void ShowStatusTip() {
    std::string status, tip;
    rte::GetCtrlVal(panel::panel, panel::id::DispStatus, &status);
    if (status == "TIMEOUT") tip = std::string("TIMEOUT: ") + szFailure;
    if (ndamaged > 0) {
        if (!tip.empty()) tip += '\n';
        tip += std::to_string(ndamaged) + (ndamaged == 1 ? " damaged reply" : " damaged replies") +
               " since GO, last at " + szDamagedAt;
    }
    rte::SetCtrlAttribute(panel::panel, panel::id::DispStatus, rte::AttrTooltipText, tip.c_str());
}

void ForgetFailures() {
    ClearFailures();
    ShowStatusTip();
}

} // namespace varnik::link

// The pacing wait, the reply wait and the timeout warning. The waits block in
// the kernel and process no events: nothing else runs while they last.
#include "link/failures.h"
#include "link/image.h"
#include "link/transactions.h"
#include "panel/globals.h"
#include "panel/help_texts.h"
#include "panel/ids.h"
#include "rte/panel.h"
#include "rte/popup.h"
#include "rte/serial.h"
#include "rte/utility.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace varnik::link {

using namespace rte;

namespace {

constexpr double ReplyLimit = 2.0; // seconds a reply may take

} // namespace

void WaitPacing() {
    tdiff = 0;
    while (tdiff < waitdel) {
        tdiff = Timer() - transbeg;
        if (tdiff < waitdel)
            std::this_thread::sleep_for(std::chrono::duration<double>(waitdel - tdiff));
    }
}

bool WaitReply(int expected) {
    tstart = Timer();
    int n = 0;
    for (;;) {
        n = GetInQLen(com);
        tdiff = Timer() - tstart;
        if (tdiff > ReplyLimit || n >= expected) break;
        WaitComInput(com, n, ReplyLimit - tdiff);
    }
    // Exactly the bytes the last check saw; more than expected fails like too few.
    nBytesR = static_cast<uint16_t>(std::max(ComRd(com, szReadBuf, n), 0));
    if (nBytesR == expected) return true;
    NoteWrongReply(expected);
    return false;
}

void ShowTimeout() {
    SetCtrlVal(panel::panel, panel::id::DispStatus, "TIMEOUT");
    ShowStatusTip();
    MessagePopup(panel::WarningTitle, panel::InfoTimeout);
}

} // namespace varnik::link

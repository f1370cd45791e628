// The line beside the status that tells the last SEND or GET and its time;
// the status line keeps its own texts.
#include "link/transactions.h"
#include "panel/globals.h"
#include "panel/ids.h"
#include "rte/panel.h"
#include "rte/utility.h"
#include "view/panel_changes.h"

namespace varnik::link {

void NoteTransfer(const std::string &what, bool done) {
    if (done) view::RememberPanelValues();
    const std::string note = what + (done ? " done " : " failed ") + rte::ClockTime();
    rte::SetCtrlVal(panel::panel, panel::id::DispTransfer, note.c_str());
}

} // namespace varnik::link

// The last SEND or GET and its time, on the line beside the status.
#include "link/transactions.h"
#include "rte/utility.h"
#include "view/panel_changes.h"
#include "view/transfer_line.h"

namespace varnik::link {

void NoteTransfer(const std::string &what, bool done) {
    if (done) view::RememberPanelValues();
    view::ShowTransferNote(what + (done ? " done " : " failed ") + rte::ClockTime());
}

} // namespace varnik::link

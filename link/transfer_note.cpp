// The last SEND or GET and its time, on the line beside the status, and what
// the change log made of a SEND or file save.
#include "link/change_log.h"
#include "link/image.h"
#include "link/transactions.h"
#include "link/waits.h"
#include "rte/serial.h"
#include "rte/state_reset.h"
#include "rte/utility.h"
#include "teach/table_undo.h"
#include "view/panel_changes.h"
#include "view/transfer_line.h"

namespace varnik::link {

namespace {

bool logFailing = false; // the last write to the change log failed

} // namespace

void NoteTransfer(const std::string &what, bool done, const std::string &remark) {
    NoteTransferAs(what, done ? "done" : "failed", done, remark);
}

void ShowReadSet(const std::string &what) {
    teach::ShowImageAsStep(what);
    NoteTransfer(what, true);
}

void NoteTransferAs(const std::string &what, const char *outcome, bool done,
                    const std::string &remark) {
    if (done) view::RememberPanelValues();
    std::string note = what + " " + outcome + " " + rte::ClockTime();
    if (!remark.empty()) note += view::LinePartsSeparator + remark;
    view::ShowTransferNote(note);
}

std::string LogTransfer(const std::string &target) {
    const std::string why = LogWrite(target, {rte::ComPortDevice(com), szIdent}, pp);
    const bool told = logFailing;
    logFailing = !why.empty();
    return logFailing && !told ? "change log not written: " + why : "";
}

namespace {

void ResetTransferNoteState() {
    logFailing = false;
}

const rte::StateReset registered(ResetTransferNoteState);

} // namespace

} // namespace varnik::link

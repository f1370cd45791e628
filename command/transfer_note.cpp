// The last SEND or GET and its time, on the line beside the status.
#include "command/transfer_note.h"

#include "command/observers.h"

#include "link/change_log.h"
#include "panel/connection.h"
#include "panel/help_texts.h"
#include "rte/popup.h"
#include "rte/utility.h"
#include "teach/table_undo.h"
#include "view/panel_changes.h"
#include "view/transfer_line.h"

#include <algorithm>

namespace varnik::command {

using link::LinkEvent;

namespace {

// NoteTransfer with its own word for the outcome: "SEND to EEPROM verified
// 07:12:03".
void NoteTransferAs(const std::string &what, const char *outcome, bool done,
                    const std::string &remark) {
    if (done) view::RememberPanelValues();
    std::string note = what + " " + outcome + " " + rte::ClockTime();
    if (!remark.empty()) note += view::LinePartsSeparator + remark;
    view::ShowTransferNote(note);
}

std::string Joined(const std::string &a, const std::string &b) {
    return a.empty() || b.empty() ? a + b : a + view::LinePartsSeparator + b;
}

// A SEND verified is one to the EEPROM: while RAM is not known to hold the
// set as well, the sensor does not work with it yet.
std::string RamRemark(const link::LinkNote &note) {
    if (note.outcome != "verified") return {};
    const uint16_t *ram = panel::conn.KnownImage(link::RamTarget);
    if (ram && std::equal(ram, ram + link::ImageWords, panel::conn.pp)) return {};
    return panel::NoteEepromOnly;
}

} // namespace

void NoteTransfer(const std::string &what, bool done, const std::string &remark) {
    NoteTransferAs(what, done ? "done" : "failed", done, remark);
}

void ShowReadSet(const std::string &what) {
    teach::ShowImageAsStep(what);
    NoteTransfer(what, true);
}

void ShowTransfer(const link::LinkNote &note) {
    switch (note.event) {
    case LinkEvent::Connecting: view::ClearTransferNote(); break;
    case LinkEvent::ParametersRead: ShowReadSet(note.text); break;
    case LinkEvent::ImageKept:
        view::ShowTransferNote("reconnected " + rte::ClockTime() + ", panel kept");
        break;
    case LinkEvent::TransferFailed: NoteTransfer(note.text, false, note.remark); break;
    case LinkEvent::TransferDone:
        NoteTransferAs(note.text, note.outcome.c_str(), true, Joined(note.remark, RamRemark(note)));
        if (!note.warning.empty()) rte::MessagePopup(panel::WarningTitle, note.warning.c_str());
        break;
    default: break;
    }
}

} // namespace varnik::command

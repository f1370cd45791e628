// STATUS and its tooltip: the sensor's identification, a port's error text or
// "TIMEOUT", and the tooltip's account of the link's failures.
#include "command/observers.h"

#include "panel/connection.h"
#include "panel/globals.h"
#include "panel/help_texts.h"
#include "panel/ids.h"
#include "rte/panel.h"
#include "rte/popup.h"

#include <string>

namespace varnik::command {

using link::LinkEvent;
namespace id = panel::id;

namespace {

void SetStatus(const char *text) {
    rte::SetCtrlVal(panel::panel, id::DispStatus, text);
}

// Why the port failed and what to do, beside its short status text; nothing
// once it opened.
void ShowPortTip(const std::string &why) {
    rte::SetCtrlAttribute(panel::panel, id::DispStatus, rte::AttrTooltipText, why.c_str());
}

// Explains "TIMEOUT" and what to check for as long as the status line shows
// it, and counts the damaged replies since GO: the window's failure record.
void ShowStatusTip() {
    const link::FailureRecord &f = panel::conn;
    std::string status, tip;
    rte::GetCtrlVal(panel::panel, id::DispStatus, &status);
    if (status == "TIMEOUT") tip = std::string("TIMEOUT: ") + f.szFailure + '\n' + f.szAdvice;
    if (f.ndamaged > 0) {
        if (!tip.empty()) tip += '\n';
        tip += std::to_string(f.ndamaged) +
               (f.ndamaged == 1 ? " damaged reply" : " damaged replies") + " since GO, last at " +
               f.szDamagedAt;
    }
    rte::SetCtrlAttribute(panel::panel, id::DispStatus, rte::AttrTooltipText, tip.c_str());
}

void ShowTimeoutStatus() {
    SetStatus("TIMEOUT");
    ShowStatusTip();
}

// "TIMEOUT", then the timeout warning.
void ShowTimeout() {
    ShowTimeoutStatus();
    rte::MessagePopup(panel::WarningTitle, panel::InfoTimeout);
}

} // namespace

void ShowStatus(const link::LinkNote &note) {
    switch (note.event) {
    case LinkEvent::Connecting:
    case LinkEvent::Damaged: ShowStatusTip(); break;
    case LinkEvent::PollingStarted:
        if (note.count > 0) ShowStatusTip(); // the count of an earlier GO goes
        break;
    case LinkEvent::PortFailed:
        ShowPortTip(note.failure);
        SetStatus(note.text.c_str());
        break;
    case LinkEvent::PortOpened: ShowPortTip(""); break;
    case LinkEvent::IdentRead: SetStatus(note.ident.c_str()); break;
    case LinkEvent::ReadBackFailed: ShowTimeoutStatus(); break;
    case LinkEvent::IdentFailed:
    case LinkEvent::TransferFailed:
    case LinkEvent::CycleFailed: ShowTimeout(); break;
    default: break;
    }
}

} // namespace varnik::command

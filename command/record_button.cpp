// REC: its file chosen by the operator, its button, and its part of the line
// beside the status: the file and how many rows it holds, or why it stopped.
#include "command/buttons.h"
#include "command/file_choice.h"
#include "command/observers.h"
#include "panel/connection.h"
#include "panel/globals.h"
#include "panel/help.h"
#include "panel/help_texts.h"
#include "panel/ids.h"
#include "rte/panel.h"
#include "rte/popup.h"
#include "rte/utility.h"
#include "view/transfer_line.h"

namespace varnik::command {

using namespace rte;
using link::LinkEvent;
namespace id = panel::id;

namespace {

// Heads both the file dialog's and the start's warning, so the operator reads the same words
// whichever step failed.
constexpr char NotStarted[] = "RECORDING NOT STARTED";

// "REC varnik-2024-03-05-140709.csv: 12 rows"
std::string RowCount(long long rows) {
    // Only the part after the last slash is shown: for "/data/run.csv" the slash is at 5 and
    // substr(6) gives "run.csv". Without a slash, npos + 1 wraps to 0 and the whole name stays.
    const std::string &name = panel::conn.rec_name;
    return "REC " + name.substr(name.find_last_of('/') + 1) + ": " + std::to_string(rows) +
           (rows == 1 ? " row" : " rows");
}

} // namespace

// The click has already lit the toggle, so both ways of failing must put it out again.
void StartRecording() {
    std::string path;
    if (ChooseFile(FileKind::Recording, FileButtonSave, ClockTime("varnik-%Y-%m-%d-%H%M%S.csv"),
                   NotStarted, &path) < 1) {
        SetCtrlVal(panel::panel, id::ButtonRecord, 0);
        return;
    }
    // The button goes out before the popup, which holds this call until the operator answers.
    if (const int fault = panel::conn.BeginRecording(path); fault != 0) {
        SetCtrlVal(panel::panel, id::ButtonRecord, 0);
        MessagePopup(panel::WarningTitle, panel::conn.RecordingWarning(NotStarted, fault).c_str());
    }
}

int CBF_ButtonRecord(int, int, int event, void *, int, int) {
    panel::ShowHelpOnRightClick(event, panel::InfoButtonRecord);
    if (event != EventValueChanged) return 0;
    int on = 0;
    GetCtrlVal(panel::panel, id::ButtonRecord, &on);
    // rec_fd below 0 means that no recording is open; while one is, switching on starts no second.
    if (!on)
        panel::conn.StopRecording();
    else if (panel::conn.rec_fd < 0)
        StartRecording();
    return 0;
}

void ShowRecording(const link::LinkNote &note) {
    if (note.event == LinkEvent::RecordWritten) view::ShowRecordingNote(RowCount(note.count));
    if (note.event != LinkEvent::RecordEnded) return;
    // An empty remark blanks REC's part of the line.
    view::ShowRecordingNote(note.remark.empty() ? "" : "REC stopped: " + note.remark);
    SetCtrlVal(panel::panel, id::ButtonRecord, 0);
    if (!note.warning.empty()) MessagePopup(panel::WarningTitle, note.warning.c_str());
}

} // namespace varnik::command

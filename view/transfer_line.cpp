/*
 * Joins two stored notes and a change mark into one text line on the panel. Each setter updates
 * its part, then ShowLine rebuilds the whole line and refreshes the memory state.
 */
#include "view/transfer_line.h"

#include "panel/globals.h"
#include "panel/ids.h"
#include "rte/panel.h"
#include "rte/state_reset.h"
#include "view/memory_state.h"
#include "view/panel_changes.h"

namespace varnik::view {

namespace {

std::string transferNote, recordingNote;
// The mark as last evaluated; ShowRecordingNote redraws with it without comparing the panel again.
bool changesMarked = false;

void ShowLine() {
    std::string line;
    for (const std::string &part :
         {transferNote, recordingNote, std::string(changesMarked ? ChangesMark : "")}) {
        if (part.empty()) continue;
        // Empty parts leave no stray separator: "", "A" and the mark give "A | changes not sent".
        if (!line.empty()) line += LinePartsSeparator;
        line += part;
    }
    rte::SetCtrlVal(panel::panel, panel::id::DispTransfer, line.c_str());
    ShowMemoryState();
}

} // namespace

void ShowTransferNote(const std::string &note) {
    transferNote = note;
    changesMarked = PanelValuesChanged();
    ShowLine();
}

void ShowRecordingNote(const std::string &note) {
    if (note == recordingNote) return;
    recordingNote = note;
    ShowLine();
}

void ShowChangesMark() {
    const bool changed = PanelValuesChanged();
    // The memory state is refreshed even when the mark stays the same.
    if (changed == changesMarked) return ShowMemoryState();
    changesMarked = changed;
    ShowLine();
}

void ClearTransferNote() {
    ShowTransferNote("");
}

namespace {

// Resets the variables only; nothing is redrawn here.
void ResetTransferLineState() {
    transferNote.clear();
    recordingNote.clear();
    changesMarked = false;
}

const rte::StateReset resetTransferLineStateRegistration(ResetTransferLineState);

} // namespace

} // namespace varnik::view

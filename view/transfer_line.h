// The line beside the status: what was done last (a SEND or GET with its time,
// an undo, a teach-in that could not be done), what REC is recording, and a
// mark while the panel holds changes that were neither sent nor saved; and
// before it the state of the panel against the sensor's memories
// (memory_state.h), drawn anew with the line. The status line keeps its own
// texts.
#pragma once

#include <string>

namespace varnik::view {

inline constexpr char ChangesMark[] = "changes not sent";
inline constexpr char LinePartsSeparator[] = " | ";

// Replaces what the line says was done last.
void ShowTransferNote(const std::string &note);
// What REC records, empty while it is off.
void ShowRecordingNote(const std::string &note);
// Shows or takes away the mark as the panel's values now stand.
void ShowChangesMark();
// A new connection: nothing was done with it yet.
void ClearTransferNote();

} // namespace varnik::view

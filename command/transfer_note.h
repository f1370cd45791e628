// The line beside the status after a transfer: what was done and when ("SEND
// to RAM done 07:12:03"), and what a set read from the sensor or a file does
// to the panel.
#pragma once

#include <string>

namespace varnik::command {

// After a SEND or GET, the line beside the status says what was done and
// when, then the remark if there is one; a transfer that worked leaves the
// panel counting as unchanged.
void NoteTransfer(const std::string &what, bool done, const std::string &remark = {});
// A set read into pp (by GET or from a file) goes onto the panel as one undo
// step of the teach table; the runs that measured the old rows are forgotten.
void ShowReadSet(const std::string &what);

} // namespace varnik::command

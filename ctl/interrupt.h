// Ctrl+C in a loop of varnik-ctl: held back, and taken between two rows so
// that the row in progress is printed whole.
#pragma once

namespace varnik::ctl {

// Holds SIGINT back from now on. Should the system refuse, Ctrl+C ends the
// program at once as it would without this: nothing written is lost, only
// the row in progress.
void HoldInterrupt();

// Whether SIGINT came since it was held back.
bool Interrupted();

} // namespace varnik::ctl

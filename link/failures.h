// What went wrong on the link, as the status line's tooltip tells it: the last
// failed exchange, and the damaged measurement replies since GO.
#pragma once

#include <cstdint>

namespace varnik::link {

extern char szFailure[64];   // what the last failed exchange got instead of its reply
extern const char *szAdvice; // what to check after it, one sentence or more
extern uint16_t ndamaged;    // damaged measurement replies since GO
extern uint16_t ndamagedrow; // damaged replies since the last good one
extern char szDamagedAt[9];  // the clock time of the last one, hh:mm:ss

// So many damaged replies in a row end polling like a missing reply.
inline constexpr int DamagedLimit = 5;

// Notes what came instead of a reply of `expected` bytes (nBytesR of them).
void NoteWrongReply(int expected);
// Notes that a request frame was cut (nBytesW of its bytes written).
void NoteShortWrite();
// Counts a damaged reply; at DamagedLimit in a row it becomes the failure.
void CountDamagedReply();
// The same, and shows the count in the status tooltip.
void NoteDamagedReply();
// GO starts a new count.
void ClearDamagedCount();
// The tooltip of the status line: what "TIMEOUT" there stands for, and the
// damaged replies since GO.
void ShowStatusTip();

// A new connection: no failure and no damaged reply yet.
void ClearFailures();
// The same, shown in the status tooltip.
void ForgetFailures();

} // namespace varnik::link

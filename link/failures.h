// What went wrong on the link, as the status line's tooltip and varnik-ctl
// tell it: the last failed exchange, and the damaged measurement replies
// since GO. Nothing here touches the panel.
#pragma once

#include <cstdint>

namespace varnik::link {

extern thread_local char szFailure[64];   // what the last failed exchange got instead of its reply
extern thread_local const char *szAdvice; // what to check after it, one sentence or more
extern thread_local uint16_t ndamaged;    // damaged measurement replies since GO
extern thread_local uint16_t ndamagedrow; // damaged replies since the last good one
extern thread_local char szDamagedAt[9];  // the clock time of the last one, hh:mm:ss

// So many damaged replies in a row end polling like a missing reply.
inline constexpr int DamagedLimit = 5;

// Notes what came instead of a reply of `expected` bytes (nBytesR of them).
void NoteWrongReply(int expected);
// Notes that a request frame was cut (nBytesW of its bytes written).
void NoteShortWrite();
// Counts a damaged reply; at DamagedLimit in a row it becomes the failure.
void CountDamagedReply();
// GO starts a new count; the count it forgets.
int ClearDamagedCount();

// A new connection: no failure and no damaged reply yet.
void ClearFailures();

} // namespace varnik::link

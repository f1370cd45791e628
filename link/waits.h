// The pacing wait and the reply wait, and the globals of the serial link they
// work on. Nothing here touches the panel, so the command-line program waits
// the same way as the window.
#pragma once

#include "link/protocol.h"

#include <cstdint>

namespace varnik::link {

extern thread_local uint16_t com;     // serial port number
extern thread_local double transbeg;  // Timer reading at the start of the last SEND or GET
extern thread_local double waitdel;   // pacing delay that belongs to that transfer
extern thread_local double tstart;    // Timer reading when the current reply wait began
extern thread_local double tdiff;     // seconds elapsed in the current wait
extern thread_local uint16_t nBytesR; // bytes of the last reply read
extern thread_local uint16_t nBytesW; // bytes the last request frame's write reported

void WaitPacing();
// Waits for a reply of exactly `expected` bytes; true when it came.
bool WaitReply(int expected);

} // namespace varnik::link

// One exchange with the sensor, the same for the window's transactions, its
// polling and varnik-ctl. Nothing here touches the panel.
#pragma once

#include "link/protocol.h"

namespace varnik::link {

// Empties both queues of what came before, writes the request frame for
// `code` with the image pp (order := code), and waits for a reply of exactly
// `expected` bytes into szReadBuf; a store awaits none (expected 0). False
// when the frame could not be written whole or no such reply came in time;
// szFailure and szAdvice then say what happened and what to check. A frame
// that could not be written whole still waits out the reply, so an exchange
// fails as late either way.
bool Exchange(Order code, int expected);

// The link's start values: the counts and the sync word of the frames, order
// 1, and the pacing counted from now with the start delay.
void InitLinkVars();

} // namespace varnik::link

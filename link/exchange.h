// One exchange with the sensor, the same for the window's transactions, its
// polling and varnik-ctl. Nothing here touches the panel.
#pragma once

#include "link/protocol.h"

#include <cstdint>

namespace varnik::link {

// Empties both queues of what came before, writes the request frame for
// `code` with the image pp (order := code), and waits for a reply of exactly
// `expected` bytes into szReadBuf; a store awaits none (expected 0). False
// when the frame could not be written whole or no such reply came in time;
// szFailure and szAdvice then say what happened and what to check. A frame
// that could not be written whole still waits out the reply, so an exchange
// fails as late either way.
bool Exchange(Order code, int expected);

// GET's exchange: the parameter set of the sensor's RAM or EEPROM into image
// (pp or any other of ImageWords words), the request carrying pp as every
// frame does. The next transfer is paced from now as after a GET; the caller
// waits out the pacing of the last one first. False, as Exchange, when no
// good reply came; image is then unchanged.
bool ReadParameters(bool eeprom, uint16_t *image);

// The link's start values: the counts and the sync word of the frames, order
// 1, and the pacing counted from now with the start delay.
void InitLinkVars();

} // namespace varnik::link

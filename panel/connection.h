// The window's connection to its sensor. The window is one connection: PORT,
// SEND, GET, GO, REC, the displays, teach-in and the windows beside the panel
// all work on this one, and hear it through the observers they register on
// it.
#pragma once

#include "link/connection.h"

namespace varnik::panel {

extern link::Connection conn;

// A new connection in place of the one before, whose port and recording
// close and whose observers go, as a test that begins with a new window
// needs it.
void RenewConnection();

} // namespace varnik::panel

// STATUS and its tooltip as the link's notes leave them.
#pragma once

namespace varnik::command {

// The tooltip of the status line: what "TIMEOUT" there stands for, and the
// damaged replies since GO.
void ShowStatusTip();
// "TIMEOUT" in the status line, with its tooltip.
void ShowTimeoutStatus();
// The same, then the timeout warning.
void ShowTimeout();

} // namespace varnik::command

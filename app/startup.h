// Start-up, the event loop and shutdown.
#pragma once

namespace varnik::app {

// The whole life of the program; 0 after a normal shutdown, -1 when the layer
// cannot start or the panel file cannot be loaded.
int WinMain(int argc, char **argv);
void InitVars();
int CBF_P(int panel, int event, void *callbackData, int eventData1, int eventData2);

} // namespace varnik::app

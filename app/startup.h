// Start-up, the event loop and shutdown.
#pragma once

#include <cstdint>
#include <string>

namespace varnik::app {

extern int panel;            // the main panel
extern std::string proj_dir; // the program's directory
extern uint16_t xramp[4096]; // x of the grey boundary line X + Y = 4095
extern uint16_t yramp[4096]; // y of the same line

// The whole life of the program; 0 after a normal shutdown, -1 when the layer
// cannot start or the panel file cannot be loaded.
int WinMain(int argc, char **argv);
void InitVars();
int CBF_P(int panel, int event, void *callbackData, int eventData1, int eventData2);

// Returns this module's globals to their values before start-up.
void ResetState();

} // namespace varnik::app

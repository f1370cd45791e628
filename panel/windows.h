// The program's windows beside the main panel: each is a panel file of its
// own, loaded when it is first opened, not modal, and scaled with its window
// as the main panel is.
#pragma once

#include <string>

namespace varnik::panel {

// Loads the panel file into *handle on the first call, then shows the window,
// or brings it to the front when it is open already. It first opens beside
// the main panel, where the screen has room, and never over its X/Y plane.
// The handle, or negative when the panel file cannot be loaded (which is told).
int OpenWindow(int *handle, const char *panelFile);

// Tells on standard error that a panel file cannot be loaded, and what to do
// about it; returns the text. The main panel's is told only there, as the
// program ends at once; a window's also in a popup.
std::string TellMissingPanelFile(const char *panelFile);

// A window's panel callback: closing the window only hides it, so that it
// opens again as it was left; while the main panel was never shown, closing
// it ends the program.
int HideOnClose(int window, int event);

} // namespace varnik::panel

// Moves the nine settings and the teach table between the panel and the globals.
#pragma once

#include <array>
#include <cstdint>

namespace varnik::view {

void GetPanelValues();
void SetPanelValues();
// One of the nine settings: its control's value into its variable.
void GetPanelValue(int control);

// The nine settings and the 75 cells as the panel shows them, in the order
// both routines move them, read without touching the globals.
using PanelValueSet = std::array<uint16_t, 9 + 75>;
PanelValueSet ReadPanelValues();
// Shows them on the panel again; the globals stay as they are.
void WritePanelValues(const PanelValueSet &values);

} // namespace varnik::view

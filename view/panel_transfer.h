// Moves the nine settings and the teach table between the panel, their
// variables and the parameter image.
#pragma once

#include <array>
#include <cstdint>

namespace varnik::view {

void GetPanelValues();
void SetPanelValues();
// The nine settings and the teach table ctt into the image pp (words 0 to 8
// and 15 to 89; the spare words 9 to 14 stay as they are), and back.
void CopyVarsToPP();
void CopyPPtoVars();
// One of the nine settings: its control's value into its variable.
void GetPanelValue(int control);

// The nine settings and the 75 cells as the panel shows them, in the order
// both routines move them, read without touching their variables.
using PanelValueSet = std::array<uint16_t, 9 + 75>;
PanelValueSet ReadPanelValues();
// Shows them on the panel again; the variables stay as they are.
void WritePanelValues(const PanelValueSet &values);
// The image SEND would send now: the panel's nine settings and teach table,
// the spare words as the program holds them.
void PanelImage(uint16_t *image);

} // namespace varnik::view

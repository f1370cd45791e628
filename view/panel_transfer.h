// Moves the nine settings and the teach table between the panel and the globals.
#pragma once

namespace varnik::view {

void GetPanelValues();
void SetPanelValues();

} // namespace varnik::view

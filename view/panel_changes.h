// Whether the panel holds parameter values or teach table cells that were
// neither sent to the sensor nor saved to a file since they were last read,
// sent, saved or loaded.
#pragma once

namespace varnik::view {

// What the panel holds now is what the sensor or a file holds.
void RememberPanelValues();
bool PanelValuesChanged();
// Values that were neither sent nor saved are given up only when the operator
// says so: true when there are none, or the operator agreed to lose them.
bool ConfirmLosingChanges();

} // namespace varnik::view

// Whether the panel holds parameter values or teach table cells that were
// neither sent to the sensor nor saved to a file since they were last read,
// sent, saved or loaded.
#pragma once

namespace varnik::view {

// What the panel holds now is what the sensor or a file holds.
void RememberPanelValues();
bool PanelValuesChanged();
// Values that were neither sent nor saved are given up only when the operator
// says so: true when there are none, or the operator answered `question`
// (which names what is lost and what the button does) with `accept`; its
// other answer is "Cancel".
bool ConfirmLosingChanges(const char *question, const char *accept);

} // namespace varnik::view

#include "view/panel_transfer.h"

namespace varnik::view {

void GetPanelValues() {}
void SetPanelValues() {}

} // namespace varnik::view

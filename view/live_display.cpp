#include "view/live_display.h"

namespace varnik::view {

double alldata[HistorySamples * HistoryChannels];

void SetPanelData() {}
void ShowGraph() {}
void ResetLiveDisplayState() {}

} // namespace varnik::view

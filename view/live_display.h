// The live displays and the 100-sample history.
#pragma once

namespace varnik::view {

inline constexpr int HistorySamples = 100;
inline constexpr int HistoryChannels = 7;

// 100 samples of RED, GREEN, BLUE, INT, C-No, upper limit, lower limit; oldest first.
extern double alldata[HistorySamples * HistoryChannels];

void SetPanelData();
void ShowGraph();
// DispRAW := the last value of the channel that sources 2, 3 and 4 show.
void ShowSingleChannel();
// Greyed, the live displays, bars, strip chart and the plane's cross say that
// their values are not current.
void GreyLiveDisplays(bool greyed);

} // namespace varnik::view

// The signal source view: which graph, displays and traces are shown.
#pragma once

#include <cstdint>

namespace varnik::view {

extern uint16_t source; // 0 X/Y plane, 1 RGB, 2 RED, 3 GREEN, 4 BLUE, 5 INT, 6 C-No

void DispVis();

int CBF_SelectSource(int panel, int control, int event, void *callbackData, int eventData1,
                     int eventData2);
int CBF_GraphData1(int panel, int control, int event, void *callbackData, int eventData1,
                   int eventData2);
int CBF_GraphRaw1(int panel, int control, int event, void *callbackData, int eventData1,
                  int eventData2);

void ResetSourceViewState();

} // namespace varnik::view

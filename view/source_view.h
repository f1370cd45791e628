// The signal source view: which graph, displays and traces are shown.
#pragma once

#include <cstdint>

namespace varnik::view {

extern uint16_t source; // the signal the graph area shows

// The signal sources, values of SOURCE.
enum Source : uint16_t {
    PlaneSource = 0, // the live colour in the X/Y plane
    RgbSource = 1,   // the strip chart of RED, GREEN and BLUE
    RedSource = 2,   // one raw channel, with UL and LL in its contrast mode
    GreenSource = 3,
    BlueSource = 4,
    IntensitySource = 5,    // INT with its tolerance band
    ColourNumberSource = 6, // C-No
};

void DispVis();

int CBF_SelectSource(int panel, int control, int event, void *callbackData, int eventData1,
                     int eventData2);
int CBF_GraphData1(int panel, int control, int event, void *callbackData, int eventData1,
                   int eventData2);
int CBF_GraphRaw1(int panel, int control, int event, void *callbackData, int eventData1,
                  int eventData2);

} // namespace varnik::view

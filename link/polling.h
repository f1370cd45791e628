// Live measurement polling.
#pragma once

#include <cstdint>

namespace varnik::link {

extern uint16_t poll; // 1 while the polling loop runs; any routine may clear it
extern bool measured; // a measurement of the sensor now connected was shown

void GetData();
// Polling ends once the cycle in progress is done.
void StopPolling();

int CBF_ButtonGo(int panel, int control, int event, void *callbackData, int eventData1,
                 int eventData2);
int CBF_ButtonStop(int panel, int control, int event, void *callbackData, int eventData1,
                   int eventData2);

} // namespace varnik::link

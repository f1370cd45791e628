// Live measurement polling: GO's loop, one for the window, varnik-ctl measure
// and any other program, in each thread that polls a sensor. What a cycle
// means for a panel or a terminal is told to the link's observers
// (events.h): a measurement, a damaged reply, a failed cycle, a lost sensor.
#pragma once

#include <cstdint>

namespace varnik::link {

extern thread_local uint16_t poll; // 1 while the polling loop runs; any routine may clear it
extern thread_local bool measured; // a measurement of the sensor now connected came

// What the program does between two cycles, and in short slices while a lost
// sensor waits to be reconnected: the window processes its events there, a
// program without events checks for a stop. Null does nothing.
void SetBetweenCycles(void (*hook)());

// The polling loop: cycle after cycle until poll is cleared, the hook between
// two. A cycle that gets no good reply ends it, or with `reconnect` on
// (reconnect.h) waits for the sensor to come back.
void GetData();
// One step of the loop: a cycle, or while the sensor is lost a short wait or
// an attempt to reconnect. For a program that keeps polling while it waits
// for something else, such as a dialog.
void PollStep();
// Polling ends once the cycle in progress is done.
void StopPolling();

} // namespace varnik::link

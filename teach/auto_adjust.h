// Automatic adjustment of the circle tolerances.
#pragma once

namespace varnik::teach {

inline constexpr int MaxTolerance = 200; // the largest radius the adjustment gives

void AutoAdjust();
// The growth passes on ctt alone: every active row's radius grows by one per
// pass until it meets an active row whose intensity band overlaps its own.
void GrowTolerances();

int CBF_AutoAdjust(int panel, int control, int event, void *callbackData, int eventData1,
                   int eventData2);

} // namespace varnik::teach

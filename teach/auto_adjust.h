// Automatic adjustment of the circle tolerances.
#pragma once

namespace varnik::teach {

void AutoAdjust();

int CBF_AutoAdjust(int panel, int control, int event, void *callbackData, int eventData1,
                   int eventData2);

} // namespace varnik::teach

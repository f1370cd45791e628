// Switching between the parameter group and the teach group.
#pragma once

namespace varnik::view {

void ParaVis();
void ParaInVis();

int CBF_ParaVisible(int panel, int control, int event, void *callbackData, int eventData1,
                    int eventData2);

} // namespace varnik::view

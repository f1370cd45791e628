// Teach-in and table reset.
#pragma once

namespace varnik::teach {

void TeachDataTo();
void ResetTable();

int CBF_ButtonTeachDataTo(int panel, int control, int event, void *callbackData, int eventData1,
                          int eventData2);
int CBF_ButtonResetTable(int panel, int control, int event, void *callbackData, int eventData1,
                         int eventData2);

} // namespace varnik::teach

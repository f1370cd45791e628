// The check window: which taught colours can be confused, and which colour
// numbers the sensor reports while polling runs.
#pragma once

namespace varnik::check {

extern int check_panel; // the window's panel once it was opened, else 0

// Opens the window, or brings it to the front. The panel handle, negative
// when the panel file is missing.
int OpenCheck();

// Shows the separation of the table as the panel holds it now, when the
// window was opened and it changed; called after every commit on the panel
// and every step undone or redone.
void FollowTable();

// Shows the counts as they are now.
void ShowCounts();

int CBF_ButtonCheck(int panel, int control, int event, void *callbackData, int eventData1,
                    int eventData2);
int CBF_CheckPanel(int panel, int event, void *callbackData, int eventData1, int eventData2);
int CBF_CheckLines(int panel, int control, int event, void *callbackData, int eventData1,
                   int eventData2);
int CBF_CheckReset(int panel, int control, int event, void *callbackData, int eventData1,
                   int eventData2);
int CBF_CheckCounts(int panel, int control, int event, void *callbackData, int eventData1,
                    int eventData2);

void ResetCheckWindowState();

} // namespace varnik::check

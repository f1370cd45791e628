// The compare window: two parameter sets, A and B, each the panel's values,
// the sensor's RAM or EEPROM or a parameter file, compared word by word; the
// differing words can be copied and saved as text. Not modal.
#pragma once

namespace varnik::compare {

extern int compare_panel; // the window's panel once it was opened, else 0

// Opens the window, or brings it to the front. The panel handle, negative
// when the panel file is missing.
int OpenCompare();
// Compares A and B as they are chosen, as COMPARE does.
void RunComparison();

int CBF_ButtonCompare(int panel, int control, int event, void *callbackData, int eventData1,
                      int eventData2);
int CBF_ComparePanel(int panel, int event, void *callbackData, int eventData1, int eventData2);
int CBF_CompareSource(int panel, int control, int event, void *callbackData, int eventData1,
                      int eventData2);
int CBF_CompareName(int panel, int control, int event, void *callbackData, int eventData1,
                    int eventData2);
int CBF_CompareRun(int panel, int control, int event, void *callbackData, int eventData1,
                   int eventData2);
int CBF_CompareCopy(int panel, int control, int event, void *callbackData, int eventData1,
                    int eventData2);
int CBF_CompareSave(int panel, int control, int event, void *callbackData, int eventData1,
                    int eventData2);
int CBF_CompareResult(int panel, int control, int event, void *callbackData, int eventData1,
                      int eventData2);
int CBF_CompareList(int panel, int control, int event, void *callbackData, int eventData1,
                    int eventData2);

void ResetCompareWindowState();

} // namespace varnik::compare

// The evaluation mode's presentation: column labels, forced and dimmed settings,
// row label colours and the maxcol warning.
#pragma once

namespace varnik::view {

void InitEval();

int CBF_Evalmode(int panel, int control, int event, void *callbackData, int eventData1,
                 int eventData2);
int CBF_EditMaxcolNo(int panel, int control, int event, void *callbackData, int eventData1,
                     int eventData2);
int CBF_EditOutmode(int panel, int control, int event, void *callbackData, int eventData1,
                    int eventData2);
int CBF_EditPmod(int panel, int control, int event, void *callbackData, int eventData1,
                 int eventData2);

} // namespace varnik::view

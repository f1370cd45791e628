// Right clicks that open a control's help, and the callbacks that do nothing else.
#pragma once

namespace varnik::panel {

// Opens the help popup (title "Info") on a right click; every other event is ignored.
void ShowHelpOnRightClick(int event, const char *text);

// The callbacks from here on share one argument list, of which their bodies in help.cpp read event
// alone. They keep no state.
int CBF_EditAverage(int panel, int control, int event, void *callbackData, int eventData1,
                    int eventData2);
int CBF_EditTrigger(int panel, int control, int event, void *callbackData, int eventData1,
                    int eventData2);
// A changed value passes through unlooked at: nothing here checks or stores the limit.
int CBF_EditIntlim(int panel, int control, int event, void *callbackData, int eventData1,
                   int eventData2);
int CBF_EditHold(int panel, int control, int event, void *callbackData, int eventData1,
                 int eventData2);
int CBF_EditNo(int panel, int control, int event, void *callbackData, int eventData1,
               int eventData2);
int CBF_RadioInc(int panel, int control, int event, void *callbackData, int eventData1,
                 int eventData2);
// Explains how the value is worked out but does not compute it.
int CBF_DispX(int panel, int control, int event, void *callbackData, int eventData1,
              int eventData2);
int CBF_DispY(int panel, int control, int event, void *callbackData, int eventData1,
              int eventData2);
int CBF_DispINT(int panel, int control, int event, void *callbackData, int eventData1,
                int eventData2);
int CBF_DispRAW(int panel, int control, int event, void *callbackData, int eventData1,
                int eventData2);
int CBF_DispCOL(int panel, int control, int event, void *callbackData, int eventData1,
                int eventData2);
// The three color bars share InfoDispBars, so a change of that text shows on all of them.
int CBF_DispRED(int panel, int control, int event, void *callbackData, int eventData1,
                int eventData2);
int CBF_DispGREEN(int panel, int control, int event, void *callbackData, int eventData1,
                  int eventData2);
int CBF_DispBLUE(int panel, int control, int event, void *callbackData, int eventData1,
                 int eventData2);
// Its text is InfoStatus, without the Disp of the control's name.
int CBF_DispStatus(int panel, int control, int event, void *callbackData, int eventData1,
                   int eventData2);
// Shows InfoEditPower: the slider has no text of its own name.
int CBF_SlidePower(int panel, int control, int event, void *callbackData, int eventData1,
                   int eventData2);
// The range 1-100 is stated in the help text, not enforced by this callback.
int CBF_EditSamples(int panel, int control, int event, void *callbackData, int eventData1,
                    int eventData2);
int CBF_DispTransfer(int panel, int control, int event, void *callbackData, int eventData1,
                     int eventData2);
// Neither reads the sensor nor compares anything; a right click just explains the symbols on the
// display.
int CBF_DispMemories(int panel, int control, int event, void *callbackData, int eventData1,
                     int eventData2);

} // namespace varnik::panel

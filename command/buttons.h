// The callbacks of the panel's controls for the sensor link: PORT, SEND,
// GET, the SELECT toggles, GO, STOP, REC and KEEP GOING.
#pragma once

namespace varnik::command {

int CBF_EditConnect(int panel, int control, int event, void *callbackData, int eventData1,
                    int eventData2);
int CBF_ButtonSend(int panel, int control, int event, void *callbackData, int eventData1,
                   int eventData2);
int CBF_ButtonGet(int panel, int control, int event, void *callbackData, int eventData1,
                  int eventData2);
int CBF_SelectRAM(int panel, int control, int event, void *callbackData, int eventData1,
                  int eventData2);
int CBF_SelectEEPROM(int panel, int control, int event, void *callbackData, int eventData1,
                     int eventData2);
int CBF_SelectFILE(int panel, int control, int event, void *callbackData, int eventData1,
                   int eventData2);
int CBF_ButtonGo(int panel, int control, int event, void *callbackData, int eventData1,
                 int eventData2);
int CBF_ButtonStop(int panel, int control, int event, void *callbackData, int eventData1,
                   int eventData2);
int CBF_ButtonRecord(int panel, int control, int event, void *callbackData, int eventData1,
                     int eventData2);
int CBF_KeepGoing(int panel, int control, int event, void *callbackData, int eventData1,
                  int eventData2);

// SEND to the sensor of what the panel shows now: its settings and teach
// table into pp, then SendPara.
void SendPanelPara();
// KEEP GOING as the operator last left it (settings.conf); off at first.
void LoadKeepGoing();
// Asks for the recording's file and starts REC; REC stays off on cancel or
// when the file cannot be made, which a warning explains.
void StartRecording();

} // namespace varnik::command

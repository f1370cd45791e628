// The serial port and the parameter transactions SEND and GET.
#pragma once

#include "link/port_settings.h"
#include "link/waits.h"

#include <cstdint>
#include <string>

namespace varnik::link {

inline constexpr uint16_t RAM = 1;
inline constexpr uint16_t EEPROM = 2;
inline constexpr uint16_t DATFILE = 3;

extern int16_t ret;       // result of the last port opening
extern char szStatus[48]; // the port error text
extern uint16_t target;   // RAM, EEPROM or DATFILE

void InitRS232(int port);
void CheckComLine();
void SendPara();
void GetPara();
// "TIMEOUT" in the status line, then the timeout warning.
void ShowTimeout();
// After a SEND or GET, the line beside the status says what was done and
// when; a transfer that worked leaves the panel counting as unchanged.
void NoteTransfer(const std::string &what, bool done);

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

} // namespace varnik::link

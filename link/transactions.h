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
// when ("SEND to RAM done 07:12:03"), then the remark if there is one; a
// transfer that worked leaves the panel counting as unchanged.
void NoteTransfer(const std::string &what, bool done, const std::string &remark = {});
// A set read into pp (by GET or from a file) goes onto the panel as one undo
// step of the teach table; the runs that measured the old rows are forgotten.
void ShowReadSet(const std::string &what);
// The same with its own word for the outcome: "SEND to EEPROM verified 07:12:03".
void NoteTransferAs(const std::string &what, const char *outcome, bool done,
                    const std::string &remark = {});
// Logs what a SEND or file save wrote from pp into target (change_log.h),
// with the port's device and the sensor's identification. The remark for the
// transfer line: empty, or why the log could not be written, told once each
// time it stops working.
std::string LogTransfer(const std::string &target);
// After a SEND to EEPROM: waits out the sensor's time to store, reads the
// EEPROM back and compares it with pp. False, with the warning's text, when
// it holds other values or did not answer (the status then says "TIMEOUT").
bool VerifyEepromWrite(std::string *warning);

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

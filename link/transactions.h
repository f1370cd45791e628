// The serial port and the parameter transactions SEND and GET.
#pragma once

#include <cstdint>
#include <string>

namespace varnik::link {

inline constexpr uint16_t RAM = 1;
inline constexpr uint16_t EEPROM = 2;
inline constexpr uint16_t DATFILE = 3;

extern uint16_t com;      // serial port number
extern int16_t ret;       // result of the last port opening
extern char szStatus[48]; // the port error text
extern uint16_t target;   // RAM, EEPROM or DATFILE
extern double transbeg;   // Timer reading at the start of the last SEND or GET
extern double waitdel;    // pacing delay that belongs to that transfer
extern double tstart;     // Timer reading when the current reply wait began
extern double tdiff;      // seconds elapsed in the current wait
extern uint16_t nBytesW;  // bytes the last SEND frame's write reported
extern uint16_t nBytesR;  // bytes of the last reply read

void InitRS232(int port);
// The status text for a negative result of opening the port.
const char *PortErrorText(int16_t result);
void CheckComLine();
void SendPara();
void GetPara();
void WaitPacing();
// Waits for a reply of exactly `expected` bytes; true when it came.
bool WaitReply(int expected);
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

void ResetTransactionState();

} // namespace varnik::link

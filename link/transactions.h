// The connection and the parameter transactions SEND and GET: the wire work.
// What each means for a panel is told to the link's observers (events.h).
#pragma once

#include "link/change_log.h"
#include "link/port_settings.h"
#include "link/waits.h"

#include <cstdint>
#include <string>

namespace varnik::link {

inline constexpr uint16_t RAM = 1;
inline constexpr uint16_t EEPROM = 2;
inline constexpr uint16_t DATFILE = 3;

extern thread_local int16_t ret;           // result of the last port opening
extern thread_local char szStatus[48];     // the port error text
extern thread_local uint16_t target;       // RAM, EEPROM or DATFILE
extern thread_local std::string comDevice; // the device named at the opening; empty: the
                                           // device the port number stands for

// A new connection on the port: the port opened afresh (by its number, or
// the device named; either resolved anew), then CheckComLine. Polling ends,
// and a recording of the sensor before is ended.
void InitRS232(int port, const std::string &device = {});
// InitRS232 without the parameter read: the identification alone, told as
// ImageKept, so that pp and what shows it stay as they are.
void ReconnectKeepingImage(int port);
// Asks for the identification, then GET reads the sensor's RAM into pp.
void CheckComLine();
// SEND of pp into the sensor's RAM or EEPROM (target), logged in the change
// log with its outcome; to EEPROM checked by reading it back, and preceded by
// LearnEeprom. Polling ends.
void SendPara();
// GET of the sensor's RAM or EEPROM into pp (FILE selected: RAM). Polling ends.
void GetPara();
// Logs what a SEND or file save wrote from pp into target (change_log.h),
// with the port's device and the sensor's identification. The remark for the
// transfer line: empty, or why the log could not be written, told once each
// time it stops working.
std::string LogTransfer(const std::string &target, const WriteOutcome &outcome = {});
// Before a SEND to EEPROM: an EEPROM this connection has not read (or whose
// last write failed) is read first, with GET's frame and wait, and the next
// transfer paced after it; a read that fails leaves it unknown.
void LearnEeprom();
// After a SEND to EEPROM: waits out the sensor's time to store, reads the
// EEPROM back into `stored` and compares it with pp. The outcome for the
// change log; the warning's text when the EEPROM holds other values or did
// not answer (then told as ReadBackFailed), left empty when it holds the set.
WriteOutcome VerifyEepromWrite(uint16_t *stored, std::string *warning);

} // namespace varnik::link

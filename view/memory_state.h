// The state beside the transfer line: the parameter set on the panel, as SEND
// would send it, against what this connection has read from or written to the
// sensor's RAM and EEPROM (link/change_log.h), in one of these texts:
//
//   panel = RAM = EEPROM    all three hold the same set
//   panel = RAM ≠ EEPROM    the EEPROM holds another
//   panel ≠ RAM = EEPROM    the sensor's memories agree, the panel differs
//   RAM ≠ EEPROM = panel    the EEPROM holds the panel's set, RAM, which the
//                           sensor works with, another
//   panel ≠ RAM ≠ EEPROM    all three differ
//   panel = RAM, panel ≠ RAM, panel = EEPROM, panel ≠ EEPROM
//                           the memory not named is not known
//   unknown                 neither is known: nothing was read or written yet
#pragma once

#include <string>

namespace varnik::view {

std::string MemoryState();
// Shows it beside the transfer line as things stand now.
void ShowMemoryState();

} // namespace varnik::view

// Opening the port with the settings the sensor needs, and the texts for a
// port that cannot be opened. Nothing here touches the panel.
#pragma once

#include <cstdint>

namespace varnik::link {

// Opens the port (the device the port number stands for when deviceName is
// empty) at 19200 baud, 8 data bits, no parity, 1 stop bit, with queues of
// 1024 bytes, a time-out of 2.0 s and no handshake, and empties both queues.
// The result of OpenComConfig: negative when the port could not be opened.
int OpenSensorPort(int port, const char *deviceName);

// The status text for a negative result of opening the port.
const char *PortErrorText(int16_t result);

} // namespace varnik::link

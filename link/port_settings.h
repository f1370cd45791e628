// The settings the sensor's port is opened with (Connection::OpenSensorPort),
// and the texts for a port that cannot be opened. Nothing here touches the
// panel.
#pragma once

#include "rte/port.h"

#include <cstdint>

namespace varnik::link {

// Seconds a request frame may take to be written: the port's time-out.
inline constexpr double WriteLimit = 2.0;

// 19200 baud, 8 data bits, no parity, 1 stop bit, an input queue of 1024
// bytes; no handshake.
inline constexpr rte::LineSettings SensorLine{.baudRate = 19200};

// The status text for a negative result of opening the port.
const char *PortErrorText(int16_t result);

} // namespace varnik::link

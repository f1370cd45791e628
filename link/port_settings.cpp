#include "link/port_settings.h"

#include "link/protocol.h"
#include "rte/serial.h"

namespace varnik::link {

using namespace rte;

int OpenSensorPort(int port, const char *deviceName) {
    const int result = OpenComConfig(port, deviceName, LineBaud, 0, 8, 1, 1024, 1024);
    if (result < 0) return result;
    // The port was just opened: these fail only on a port that is not open.
    SetComTime(port, 2.0);
    FlushInQ(port);
    FlushOutQ(port);
    SetCTSMode(port, 0);
    return result;
}

const char *PortErrorText(int16_t result) {
    switch (result) {
    case -1: return "Unknown system error";
    case -2: return "Invalid port number";
    case -3: return "Port is not open";
    case -4: return "Unknown I/0 error";
    case -6: return "No serial port found";
    case -7: return "Cannot open port";
    case -99: return "Timeout";
    default: return "RS-232 error!";
    }
}

} // namespace varnik::link

#include "link/port_settings.h"

#include "link/connection.h"
#include "rte/serial.h"

#include <cstring>

namespace varnik::link {

static_assert(SensorLine.baudRate == LineBaud);

bool Connection::OpenSensorPort(int number, const std::string &device) {
    ClosePort(); // a device is opened exclusively: the one before lets go first
    com = static_cast<uint16_t>(number);
    comDevice = device;
    rte::PortFault fault;
    if (comDevice.empty() && number < 1) {
        fault.code = rte::ErrInvalidPort; // its text says it all
    } else {
        // A device named is explained by its name alone, not as a port.
        const bool named = !comDevice.empty();
        std::unique_ptr<rte::Port> opened = rte::OpenPort(
            named ? comDevice : rte::ComPortDevice(number), SensorLine, named ? 0 : number, &fault);
        if (opened) {
            port = std::move(opened);
            port->FlushInput();
            port->FlushOutput();
        }
    }
    ret = static_cast<int16_t>(fault.code);
    portFault = fault.why;
    if (ret < 0) std::strncpy(szStatus, PortErrorText(ret), sizeof szStatus - 1);
    return ret >= 0;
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

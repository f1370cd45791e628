// Opening, configuring and closing the ports.
#include "app/rte/serial.h"

#include <QFileInfo>
#include <QSerialPort>
#include <algorithm>
#include <map>

namespace varnik::app::rte {

namespace {

// Holds only open ports, by number. An entry owns its device, so erasing it closes the port. Map
// entries keep their address while others come and go, so a pointer from FindPort holds until its
// own port is closed or reopened.
std::map<int, detail::ComPort> ports;

// Parity codes 0 to 4: none, odd, even, mark, space.
bool ToParity(int code, QSerialPort::Parity *parity) {
    static constexpr QSerialPort::Parity table[] = {
        QSerialPort::NoParity, QSerialPort::OddParity, QSerialPort::EvenParity,
        QSerialPort::MarkParity, QSerialPort::SpaceParity};
    if (code < 0 || code >= static_cast<int>(std::size(table))) return false;
    *parity = table[code];
    return true;
}

// Stops at the first setting that is out of range or that the device refuses. The data bits can be
// cast because Qt's enumerators have the values 5 to 8 themselves.
bool Configure(QSerialPort &device, long baudRate, int parity, int dataBits, int stopBits) {
    QSerialPort::Parity p;
    return ToParity(parity, &p) && device.setBaudRate(static_cast<qint32>(baudRate)) &&
           device.setParity(p) && dataBits >= 5 && dataBits <= 8 &&
           device.setDataBits(static_cast<QSerialPort::DataBits>(dataBits)) &&
           (stopBits == 1 || stopBits == 2) &&
           device.setStopBits(stopBits == 1 ? QSerialPort::OneStop : QSerialPort::TwoStop) &&
           device.setFlowControl(QSerialPort::NoFlowControl);
}

} // namespace

namespace detail {

ComPort *FindPort(int port) {
    const auto it = ports.find(port);
    return it == ports.end() ? nullptr : &it->second;
}

} // namespace detail

int OpenComConfig(int port, const char *deviceName, long baudRate, int parity, int dataBits,
                  int stopBits, int inputQueueSize, int /*outputQueueSize*/) {
    if (port < 1) return ErrInvalidPort;
    // Qt's exclusive open would otherwise collide with this port's own earlier one. The result is
    // ignored, since a port that was not open is no error here.
    CloseCom(port);
    // A null or empty name falls back to the device assigned to the port number.
    const std::string name =
        deviceName && *deviceName ? std::string(deviceName) : ComPortDevice(port);
    if (!QFileInfo::exists(QString::fromStdString(name))) return ErrNoSerialPort;

    // Stays local until every step has succeeded; an early return destroys it and closes the
    // device, and the map never holds a half-configured port.
    detail::ComPort com;
    com.device = std::make_unique<QSerialPort>();
    // Zero or a negative size means the largest queue, and a larger request is cut to
    // MaxQueueBytes.
    com.inputQueue = inputQueueSize > 0 ? std::min(inputQueueSize, MaxQueueBytes) : MaxQueueBytes;
    QSerialPort &device = *com.device;
    device.setPortName(QString::fromStdString(name));
    // The input queue: bytes beyond it stay with the device until read.
    device.setReadBufferSize(com.inputQueue);
    // Qt opens exclusively: a lock file, and TIOCEXCL on the terminal.
    if (!device.open(QIODevice::ReadWrite)) {
        return device.error() == QSerialPort::DeviceNotFoundError ? ErrNoSerialPort : ErrCannotOpen;
    }
    if (!Configure(device, baudRate, parity, dataBits, stopBits)) return ErrUnknownSystem;
    // Moving hands over ownership of the device without reopening it.
    ports[port] = std::move(com);
    return 0;
}

int SetComTime(int port, double seconds) {
    detail::ComPort *com = detail::FindPort(port);
    if (!com) return ErrPortNotOpen;
    com->timeout = seconds;
    return 0;
}

// Any mode but 0 turns on hardware handshake; reopening the port turns it off again.
int SetCTSMode(int port, int mode) {
    detail::ComPort *com = detail::FindPort(port);
    if (!com) return ErrPortNotOpen;
    const auto flow = mode ? QSerialPort::HardwareControl : QSerialPort::NoFlowControl;
    return com->device->setFlowControl(flow) ? 0 : ErrUnknownSystem;
}

int CloseCom(int port) {
    // erase returns the number of entries removed, so 0 means the port was not open.
    return ports.erase(port) ? 0 : ErrPortNotOpen;
}

} // namespace varnik::app::rte

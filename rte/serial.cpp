// Opening, configuring and closing the ports.
#include "rte/serial.h"
#include "rte/net_address.h"

#include <QFileInfo>
#include <QSerialPort>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <map>
#include <sys/ioctl.h>
#include <thread>

namespace varnik::rte {

namespace {

// Each thread has its own ports, so that each can poll a sensor of its own.
thread_local std::map<int, detail::ComPort> ports;
constexpr std::chrono::milliseconds DrainMargin(100); // for adapters that report late

// Parity codes 0 to 4: none, odd, even, mark, space.
bool ToParity(int code, QSerialPort::Parity *parity) {
    static constexpr QSerialPort::Parity table[] = {
        QSerialPort::NoParity, QSerialPort::OddParity, QSerialPort::EvenParity,
        QSerialPort::MarkParity, QSerialPort::SpaceParity};
    if (code < 0 || code >= static_cast<int>(std::size(table))) return false;
    *parity = table[code];
    return true;
}

bool Configure(QSerialPort &device, long baudRate, int parity, int dataBits, int stopBits) {
    QSerialPort::Parity p;
    return ToParity(parity, &p) && device.setBaudRate(static_cast<qint32>(baudRate)) &&
           device.setParity(p) && dataBits >= 5 && dataBits <= 8 &&
           device.setDataBits(static_cast<QSerialPort::DataBits>(dataBits)) &&
           (stopBits == 1 || stopBits == 2) &&
           device.setStopBits(stopBits == 1 ? QSerialPort::OneStop : QSerialPort::TwoStop) &&
           device.setFlowControl(QSerialPort::NoFlowControl);
}

// Qt restores the terminal's settings when it closes a port, without waiting
// for the bytes still queued for the line: a frame written just before would
// be cut. So the queue drains first, for at most the time its bytes need at
// the port's rate, and then the byte in the transmitter leaves.
void DrainOutput(QSerialPort &device) {
    using namespace std::chrono;
    const int fd = static_cast<int>(device.handle());
    int queued = 0;
    if (::ioctl(fd, TIOCOUTQ, &queued) != 0 || queued <= 0) return;
    const duration<double> byteTime(10.0 / std::max(device.baudRate(), 1)); // start, 8 data, stop
    const auto deadline = steady_clock::now() + duration_cast<steady_clock::duration>(
                                                    (queued + 1) * byteTime + DrainMargin);
    while (::ioctl(fd, TIOCOUTQ, &queued) == 0 && queued > 0 && steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::min(queued * byteTime, duration<double>(DrainMargin)));
    std::this_thread::sleep_for(byteTime);
}

// Explains the failure for ComOpenFailureText and returns its result.
int Refused(int result, int port, const std::string &device, int error) {
    detail::NoteOpenFailure(port, device, error);
    return result;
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
    if (port < 1) return Refused(ErrInvalidPort, port, {}, 0); // its text says it all
    CloseCom(port);
    const bool named = deviceName && *deviceName;
    const std::string name = named ? std::string(deviceName) : ComPortDevice(port);
    // A device the caller names is explained by its name alone, not as a port.
    const int about = named ? 0 : port;
    detail::ComPort com;
    com.inputQueue = inputQueueSize > 0 ? std::min(inputQueueSize, MaxQueueBytes) : MaxQueueBytes;
    if (IsNetworkPortName(name)) {
        com.remote =
            detail::OpenRemote(about, name, baudRate, parity, dataBits, stopBits, com.inputQueue);
        if (!com.remote) return ErrCannotOpen;
        ports[port] = std::move(com);
        return 0;
    }
    if (!QFileInfo::exists(QString::fromStdString(name)))
        return Refused(ErrNoSerialPort, about, name, ENOENT);

    com.device = std::make_unique<QSerialPort>();
    QSerialPort &device = *com.device;
    device.setPortName(QString::fromStdString(name));
    // The input queue: bytes beyond it stay with the device until read.
    device.setReadBufferSize(com.inputQueue);
    // Qt opens exclusively: a lock file, and TIOCEXCL on the terminal.
    if (!device.open(QIODevice::ReadWrite)) {
        // Qt keeps the system's error code to itself; a second try tells it.
        // A device that opens for us is locked by the program that holds it.
        const int error = detail::ProbeOpen(name);
        const bool missing = device.error() == QSerialPort::DeviceNotFoundError;
        return Refused(missing ? ErrNoSerialPort : ErrCannotOpen, about, name,
                       error ? error : EBUSY);
    }
    if (!Configure(device, baudRate, parity, dataBits, stopBits))
        return Refused(ErrUnknownSystem, about, name, EINVAL);
    ports[port] = std::move(com);
    detail::NoteOpenFailure(port, name, 0);
    return 0;
}

int SetComTime(int port, double seconds) {
    detail::ComPort *com = detail::FindPort(port);
    if (!com) return ErrPortNotOpen;
    com->timeout = seconds;
    return 0;
}

int SetCTSMode(int port, int mode) {
    detail::ComPort *com = detail::FindPort(port);
    if (!com) return ErrPortNotOpen;
    if (com->remote) return mode ? ErrUnknownSystem : 0; // the server's line has no handshake
    const auto flow = mode ? QSerialPort::HardwareControl : QSerialPort::NoFlowControl;
    return com->device->setFlowControl(flow) ? 0 : ErrUnknownSystem;
}

int CloseCom(int port) {
    detail::ComPort *com = detail::FindPort(port);
    if (!com) return ErrPortNotOpen;
    if (com->device) DrainOutput(*com->device);
    ports.erase(port);
    return 0;
}

} // namespace varnik::rte

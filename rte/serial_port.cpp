// Opening, configuring and closing a serial device.
#include "rte/serial_port.h"
#include "rte/serial.h"

#include <QFileInfo>
#include <QSerialPort>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <sys/ioctl.h>
#include <thread>

namespace varnik::rte {

namespace {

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

bool Configure(QSerialPort &device, const LineSettings &line) {
    QSerialPort::Parity p;
    return ToParity(line.parity, &p) && device.setBaudRate(static_cast<qint32>(line.baudRate)) &&
           device.setParity(p) && line.dataBits >= 5 && line.dataBits <= 8 &&
           device.setDataBits(static_cast<QSerialPort::DataBits>(line.dataBits)) &&
           (line.stopBits == 1 || line.stopBits == 2) &&
           device.setStopBits(line.stopBits == 1 ? QSerialPort::OneStop : QSerialPort::TwoStop) &&
           device.setFlowControl(QSerialPort::NoFlowControl);
}

// Fills in the fault, with the explanation of the opening that failed.
std::nullptr_t Refused(int code, int number, const std::string &device, int error,
                       PortFault *fault) {
    fault->code = code;
    fault->why = detail::ExplainOpenFailure(detail::DiagnoseOpenFailure(number, device, error));
    return nullptr;
}

} // namespace

std::unique_ptr<SerialPort> SerialPort::Open(const std::string &device, const LineSettings &line,
                                             int number, PortFault *fault) {
    if (!QFileInfo::exists(QString::fromStdString(device)))
        return Refused(ErrNoSerialPort, number, device, ENOENT, fault);
    auto qt = std::make_unique<QSerialPort>();
    const int queue =
        line.inputQueue > 0 ? std::min(line.inputQueue, MaxQueueBytes) : MaxQueueBytes;
    qt->setPortName(QString::fromStdString(device));
    // The input queue: bytes beyond it stay with the device until read.
    qt->setReadBufferSize(queue);
    // Qt opens exclusively: a lock file, and TIOCEXCL on the terminal.
    if (!qt->open(QIODevice::ReadWrite)) {
        // Qt keeps the system's error code to itself; a second try tells it.
        // A device that opens for us is locked by the program that holds it.
        const int error = detail::ProbeOpen(device);
        const bool missing = qt->error() == QSerialPort::DeviceNotFoundError;
        return Refused(missing ? ErrNoSerialPort : ErrCannotOpen, number, device,
                       error ? error : EBUSY, fault);
    }
    if (!Configure(*qt, line)) return Refused(ErrUnknownSystem, number, device, EINVAL, fault);
    *fault = {};
    return std::unique_ptr<SerialPort>(new SerialPort(device, std::move(qt), queue));
}

SerialPort::SerialPort(std::string name, std::unique_ptr<QSerialPort> device, int inputQueue)
    : name_(std::move(name)), device_(std::move(device)), inputQueue_(inputQueue) {}

SerialPort::~SerialPort() {
    DrainOutput();
}

// Qt restores the terminal's settings when it closes a port, without waiting
// for the bytes still queued for the line: a frame written just before would
// be cut. So the queue drains first, for at most the time its bytes need at
// the port's rate, and then the byte in the transmitter leaves.
void SerialPort::DrainOutput() {
    using namespace std::chrono;
    const int fd = static_cast<int>(device_->handle());
    int queued = 0;
    if (::ioctl(fd, TIOCOUTQ, &queued) != 0 || queued <= 0) return;
    const duration<double> byteTime(10.0 / std::max(device_->baudRate(), 1)); // start, 8 data, stop
    const auto deadline = steady_clock::now() + duration_cast<steady_clock::duration>(
                                                    (queued + 1) * byteTime + DrainMargin);
    while (::ioctl(fd, TIOCOUTQ, &queued) == 0 && queued > 0 && steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::min(queued * byteTime, duration<double>(DrainMargin)));
    std::this_thread::sleep_for(byteTime);
}

} // namespace varnik::rte

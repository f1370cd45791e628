// Moving bytes through an open serial device, and waiting for them in the
// kernel.
#include "rte/serial_port.h"

#include "rte/net_address.h" // MillisecondsLeft

#include <QSerialPort>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <poll.h>
#include <thread>

namespace varnik::rte {

namespace {

using Clock = std::chrono::steady_clock;

// A negative time counts as zero, so the deadline is already reached.
Clock::time_point Deadline(double seconds) {
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(
                              std::chrono::duration<double>(std::max(seconds, 0.0)));
}

} // namespace

bool SerialPort::PollDevice(short events, int milliseconds) const {
    pollfd fd{static_cast<int>(device_->handle()), events, 0};
    // Both a timeout (0) and a failed poll (-1) end here.
    if (::poll(&fd, 1, milliseconds) <= 0) return false;
    return (fd.revents & (POLLHUP | POLLERR | POLLNVAL)) == 0 && (fd.revents & events) != 0;
}

int SerialPort::QueueLength() const {
    return static_cast<int>(std::min<qint64>(device_->bytesAvailable(), inputQueue_));
}

void SerialPort::PullInput() {
    // Qt reads from the device only when asked to wait, so each round fetches what the kernel
    // holds. The loop ends when the queue is full, nothing is pending or the device hung up.
    while (device_->bytesAvailable() < inputQueue_ && PollDevice(POLLIN, 0) &&
           device_->waitForReadyRead(0)) {
    }
}

void SerialPort::FlushInput() {
    device_->clear(QSerialPort::Input);
}

void SerialPort::FlushOutput() {
    device_->clear(QSerialPort::Output);
}

int SerialPort::Write(const char *bytes, int count, double seconds) {
    if (count <= 0) return 0;
    const auto deadline = Deadline(seconds);
    device_->write(bytes, count);
    while (device_->bytesToWrite() > 0 && PollDevice(POLLOUT, MillisecondsLeft(deadline)) &&
           device_->waitForBytesWritten(0)) {
    }
    // Taken before the clear, which sets the number to zero: with 20 bytes given and 5 left over,
    // the result is 15.
    const int unsent = static_cast<int>(device_->bytesToWrite());
    // Bytes left over would run into the head of the next frame.
    if (unsent > 0) device_->clear(QSerialPort::Output);
    return count - unsent;
}

bool SerialPort::Gone() {
    // No events are requested, since poll reports hang-up and errors regardless; the zero timeout
    // makes it return at once.
    pollfd fd{static_cast<int>(device_->handle()), 0, 0};
    return ::poll(&fd, 1, 0) > 0 && (fd.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

int SerialPort::InputLength() {
    PullInput();
    return QueueLength();
}

int SerialPort::Read(char *buffer, int count) {
    PullInput();
    const int n = std::clamp(count, 0, MaxQueueBytes);
    return static_cast<int>(device_->read(buffer, n));
}

int SerialPort::WaitInput(int known, double seconds) {
    const auto deadline = Deadline(seconds);
    for (;;) {
        const int n = InputLength();
        const int left = MillisecondsLeft(deadline);
        // With known at 4, the fifth byte ends the wait. A full queue must end it too: bytes still
        // in the device would make PollDevice succeed at once while n no longer grows, and the
        // loop would spin until the deadline.
        if (n > known || n >= inputQueue_ || left == 0) return n;
        if (!PollDevice(POLLIN, left)) {
            // Sleeping out the rest keeps a caller that waits in a loop from spinning on a dead
            // device.
            std::this_thread::sleep_until(deadline); // hung up: nothing more will come
            return InputLength();
        }
    }
}

} // namespace varnik::rte

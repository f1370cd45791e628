// Moving bytes through an open port, and waiting for them in the kernel.
#include "rte/serial.h"

#include <QSerialPort>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <poll.h>
#include <thread>

namespace varnik::rte {

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point Deadline(double seconds) {
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(
                              std::chrono::duration<double>(std::max(seconds, 0.0)));
}

int MillisecondsLeft(Clock::time_point deadline) {
    const auto left = deadline - Clock::now();
    if (left <= Clock::duration::zero()) return 0;
    return static_cast<int>(std::ceil(std::chrono::duration<double, std::milli>(left).count()));
}

// Waits for `events` on the port's device. False when the time passed first or
// the device reports a hang-up or an error.
bool PollDevice(const detail::ComPort &com, short events, int milliseconds) {
    pollfd fd{static_cast<int>(com.device->handle()), events, 0};
    if (::poll(&fd, 1, milliseconds) <= 0) return false;
    return (fd.revents & (POLLHUP | POLLERR | POLLNVAL)) == 0 && (fd.revents & events) != 0;
}

int QueueLength(const detail::ComPort &com) {
    return static_cast<int>(std::min<qint64>(com.device->bytesAvailable(), com.inputQueue));
}

} // namespace

namespace detail {

void PullInput(ComPort &com) {
    while (com.device->bytesAvailable() < com.inputQueue && PollDevice(com, POLLIN, 0) &&
           com.device->waitForReadyRead(0)) {
    }
}

} // namespace detail

int FlushInQ(int port) {
    detail::ComPort *com = detail::FindPort(port);
    if (!com) return ErrPortNotOpen;
    if (com->remote) return com->remote->FlushInput(), 0;
    com->device->clear(QSerialPort::Input);
    return 0;
}

int FlushOutQ(int port) {
    detail::ComPort *com = detail::FindPort(port);
    if (!com) return ErrPortNotOpen;
    if (com->remote) return com->remote->FlushOutput(), 0;
    com->device->clear(QSerialPort::Output);
    return 0;
}

int ComWrt(int port, const char *buffer, int count) {
    detail::ComPort *com = detail::FindPort(port);
    if (!com) return ErrPortNotOpen;
    if (count <= 0) return 0;
    if (com->remote) return com->remote->Write(buffer, count, com->timeout);
    QSerialPort &device = *com->device;
    const auto deadline = Deadline(com->timeout);
    device.write(buffer, count);
    while (device.bytesToWrite() > 0 && PollDevice(*com, POLLOUT, MillisecondsLeft(deadline)) &&
           device.waitForBytesWritten(0)) {
    }
    const int unsent = static_cast<int>(device.bytesToWrite());
    // Bytes left over would run into the head of the next frame.
    if (unsent > 0) device.clear(QSerialPort::Output);
    return count - unsent;
}

bool ComPortGone(int port) {
    const detail::ComPort *com = detail::FindPort(port);
    if (!com) return false;
    if (com->remote) return com->remote->Gone();
    pollfd fd{static_cast<int>(com->device->handle()), 0, 0};
    return ::poll(&fd, 1, 0) > 0 && (fd.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

int GetInQLen(int port) {
    detail::ComPort *com = detail::FindPort(port);
    if (!com) return ErrPortNotOpen;
    if (com->remote) return com->remote->InputLength();
    detail::PullInput(*com);
    return QueueLength(*com);
}

int ComRd(int port, char *buffer, int count) {
    detail::ComPort *com = detail::FindPort(port);
    if (!com) return ErrPortNotOpen;
    const int n = std::clamp(count, 0, MaxQueueBytes);
    if (com->remote) return com->remote->Read(buffer, n);
    detail::PullInput(*com);
    return static_cast<int>(com->device->read(buffer, n));
}

int WaitComInput(int port, int known, double seconds) {
    const auto deadline = Deadline(seconds);
    detail::ComPort *com = detail::FindPort(port);
    if (!com) {
        std::this_thread::sleep_until(deadline);
        return ErrPortNotOpen;
    }
    if (com->remote) return com->remote->WaitInput(known, seconds);
    for (;;) {
        const int n = GetInQLen(port);
        const int left = MillisecondsLeft(deadline);
        if (n > known || n >= com->inputQueue || left == 0) return n;
        if (!PollDevice(*com, POLLIN, left)) {
            std::this_thread::sleep_until(deadline); // hung up: nothing more will come
            return GetInQLen(port);
        }
    }
}

} // namespace varnik::rte

// A serial device on this machine as a port to a sensor. It is opened
// exclusively (a lock file, and TIOCEXCL on the terminal): a second opening
// of the same device fails, and says who holds it. Closing lets the bytes
// still queued for the line leave first.
#pragma once

#include "rte/port.h"

#include <memory>
#include <string>

class QSerialPort;

namespace varnik::rte {

class SerialPort final : public Port {
  public:
    // Opens the device with the line settings; null, with *fault, when it
    // cannot be opened. The explanation names port `number` (0: the device
    // was named as it is) and says what to do: plug in, join a group, close
    // the program that holds it, map the port to another device.
    static std::unique_ptr<SerialPort> Open(const std::string &device, const LineSettings &line,
                                            int number, PortFault *fault);
    ~SerialPort() override;

    const std::string &Name() const override { return name_; }
    int Write(const char *bytes, int count, double seconds) override;
    int InputLength() override;
    int Read(char *buffer, int count) override;
    int WaitInput(int known, double seconds) override;
    void FlushInput() override;
    void FlushOutput() override;
    bool Gone() override;

  private:
    SerialPort(std::string name, std::unique_ptr<QSerialPort> device, int inputQueue);
    // Moves the bytes the device holds into the input queue, up to its size.
    void PullInput();
    // Waits for `events` on the device; false when the time passed first or
    // the device reports a hang-up or an error.
    bool PollDevice(short events, int milliseconds) const;
    int QueueLength() const;
    void DrainOutput();

    std::string name_;
    std::unique_ptr<QSerialPort> device_;
    int inputQueue_; // bytes the input queue holds at most
};

} // namespace varnik::rte

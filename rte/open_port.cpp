// Opening a port by its name, whatever kind it is, and the port that is not
// open.
#include "rte/net_address.h"
#include "rte/net_port.h"
#include "rte/port.h"
#include "rte/serial_port.h"

#include <chrono>
#include <thread>

namespace varnik::rte {

namespace {

class ClosedPort final : public Port {
  public:
    const std::string &Name() const override { return name_; }
    int Write(const char *, int, double) override { return 0; }
    int InputLength() override { return 0; }
    int Read(char *, int) override { return 0; }
    int WaitInput(int, double seconds) override {
        if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        return 0;
    }
    void FlushInput() override {}
    void FlushOutput() override {}
    bool Gone() override { return false; }

  private:
    std::string name_;
};

// Opens the serial line on the network that `name` names with the line's
// settings; the explanation of a failure names port `number` when it has one.
std::unique_ptr<Port> OpenNetPort(const std::string &name, const LineSettings &line, int number,
                                  PortFault *fault) {
    // Parity codes 0 to 4 (none, odd, even, mark, space) are RFC 2217's 1 to 5.
    const rfc2217::LineSettings remote{static_cast<uint32_t>(line.baudRate),
                                       static_cast<uint8_t>(line.dataBits),
                                       static_cast<uint8_t>(line.parity + 1),
                                       static_cast<uint8_t>(line.stopBits), rfc2217::ControlNone};
    std::string why;
    std::unique_ptr<Port> port = NetPort::Open(name, remote, line.inputQueue, &why);
    if (!port)
        *fault = {ErrCannotOpen, number == 0 ? why : "COM" + std::to_string(number) + " is " + why};
    return port;
}

} // namespace

std::unique_ptr<Port> OpenPort(const std::string &name, const LineSettings &line, int number,
                               PortFault *fault) {
    if (IsNetworkPortName(name)) return OpenNetPort(name, line, number, fault);
    return SerialPort::Open(name, line, number, fault);
}

std::unique_ptr<Port> NoPort() {
    return std::make_unique<ClosedPort>();
}

} // namespace varnik::rte

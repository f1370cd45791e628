// Opening a port by its name, whatever kind it is, and the port that is not
// open.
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

} // namespace

std::unique_ptr<Port> OpenPort(const std::string &name, const LineSettings &line, int number,
                               PortFault *fault) {
    return SerialPort::Open(name, line, number, fault);
}

std::unique_ptr<Port> NoPort() {
    return std::make_unique<ClosedPort>();
}

} // namespace varnik::rte

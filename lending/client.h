// The window's side of borrowing a sensor from varnik-monitor (protocol.h).
#pragma once

#include <optional>
#include <string>

namespace varnik::lending {

// A monitor that watches a device: where it listens, and the sensor's name.
struct Holder {
    std::string socket;
    std::string sensor;
};

// The first monitor that watches `device` and would lend it to this user;
// none when no monitor runs or none watches it. Asks each for at most 2 s.
std::optional<Holder> FindHolder(const std::string &device);

// A sensor borrowed: the connection that holds it. The monitor takes the
// sensor back when the loan ends: Return, the loan's end, or the program's.
class Loan {
  public:
    Loan() = default;
    ~Loan();
    Loan(const Loan &) = delete;
    Loan &operator=(const Loan &) = delete;
    Loan(Loan &&other) noexcept;
    Loan &operator=(Loan &&other) noexcept;

    bool Held() const { return fd_ >= 0; }
    // The device borrowed; empty while none is.
    const std::string &Device() const { return device_; }
    // Gives the sensor back; nothing when none is held.
    void Return();

  private:
    friend bool Borrow(const Holder &, const std::string &, Loan *, std::string *);
    int fd_ = -1;
    std::string device_;
};

// Asks the monitor to close the sensor's port for this program, waiting at
// most 15 s for it (a sensor being reconnected finishes its attempt first).
// True with *loan holding it, the port free to open; false with *why.
bool Borrow(const Holder &holder, const std::string &device, Loan *loan, std::string *why);

} // namespace varnik::lending

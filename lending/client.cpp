#include "lending/client.h"

#include "lending/protocol.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace varnik::lending {

namespace {

constexpr double WhichSeconds = 2;
constexpr double BorrowSeconds = 15;

// A connection to the monitor at `socket`, -1 with *why when there is none.
int Dial(const std::string &socket, std::string *why) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (socket.size() >= sizeof address.sun_path) {
        *why = socket + ": the path is too long for a socket";
        return -1;
    }
    std::memcpy(address.sun_path, socket.c_str(), socket.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0)
        return fd;
    *why = socket + ": " + std::strerror(errno);
    if (fd >= 0) ::close(fd);
    return -1;
}

// Sends the request and takes the answer; false when none came.
bool Ask(int fd, const std::string &request, double seconds, std::string *answer) {
    return SendLine(fd, request) && ReceiveLine(fd, seconds, answer);
}

// A device named in a request is one line of text.
bool OneLine(const std::string &text) {
    return !text.empty() && text.find_first_of("\r\n") == std::string::npos &&
           text.size() < MaxLine - 16;
}

} // namespace

std::optional<Holder> FindHolder(const std::string &device) {
    if (!OneLine(device)) return std::nullopt;
    for (const std::string &socket : MonitorSockets()) {
        std::string why, answer;
        const int fd = Dial(socket, &why);
        if (fd < 0) continue; // a monitor that ended left its socket behind
        const bool answered = Ask(fd, "which " + device, WhichSeconds, &answer);
        ::close(fd);
        if (answered && answer.starts_with("sensor ")) return Holder{socket, answer.substr(7)};
    }
    return std::nullopt;
}

Loan::~Loan() {
    Return();
}

Loan::Loan(Loan &&other) noexcept {
    *this = std::move(other);
}

Loan &Loan::operator=(Loan &&other) noexcept {
    if (this == &other) return *this;
    Return();
    std::swap(fd_, other.fd_);
    std::swap(device_, other.device_);
    return *this;
}

void Loan::Return() {
    if (fd_ >= 0) ::close(fd_); // the monitor takes the sensor back when it sees the end
    fd_ = -1;
    device_.clear();
}

bool Borrow(const Holder &holder, const std::string &device, Loan *loan, std::string *why) {
    const int fd = Dial(holder.socket, why);
    if (fd < 0) return false;
    std::string answer;
    if (Ask(fd, "borrow " + holder.sensor, BorrowSeconds, &answer) && answer == "lent") {
        loan->Return();
        loan->fd_ = fd;
        loan->device_ = device;
        return true;
    }
    *why = answer.starts_with("refused ") ? answer.substr(8) : "varnik-monitor did not answer";
    ::close(fd);
    return false;
}

} // namespace varnik::lending

// Ports that stand for a serial line on the network: the numbered port
// table holds such a port instead of a device.
#include "rte/net_port.h"
#include "rte/serial.h"

namespace varnik::rte {

std::unique_ptr<Port> detail::OpenRemote(int port, const std::string &name, long baudRate,
                                         int parity, int dataBits, int stopBits, int inputQueue) {
    // Parity codes 0 to 4 (none, odd, even, mark, space) are RFC 2217's 1 to 5.
    const rfc2217::LineSettings line{
        static_cast<uint32_t>(baudRate), static_cast<uint8_t>(dataBits),
        static_cast<uint8_t>(parity + 1), static_cast<uint8_t>(stopBits), rfc2217::ControlNone};
    std::string why;
    std::unique_ptr<Port> remote = NetPort::Open(name, line, inputQueue, &why);
    NoteOpenFailureText(why.empty() || port == 0 ? why
                                                 : "COM" + std::to_string(port) + " is " + why);
    return remote;
}

} // namespace varnik::rte

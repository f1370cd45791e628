// Replies of any length and content through the program's own exchanges: the
// connection check (identification text), GET (parameter reply) and one cycle
// of GO (measurement reply), against a pseudo-terminal whose far end answers
// the exchange under test with the input and every other request with a good
// reply of zeros.
//
// Input: byte 0 picks the exchange, the rest is the reply. Replies shorter
// than the exchange expects only wait out the 2.0 s limit and are skipped.
#include "panel/connection.h"
#include "panel/help_texts.h"
#include "tests/fuzz/fuzz_env.h"

#include <QTimer>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace varnik;

namespace {

constexpr size_t FrameBytes = 184;
constexpr size_t MaxReply = 2048; // twice the input queue, and within the terminal's buffer

struct Exchange {
    uint8_t order;
    size_t expected;
    void (*run)();
};

void OneCycle() {
    QTimer::singleShot(0, [] { panel::conn.poll = 0; }); // ends GO after its first cycle
    panel::conn.GetData();
}

const Exchange exchanges[] = {
    {7, 96, [] { panel::conn.CheckComLine(); }},
    {3, 180, [] { panel::conn.GetPara(); }},
    {5, 14, OneCycle},
};

std::mutex mutex;
uint8_t fuzzedOrder = 0;
std::vector<uint8_t> fuzzedReply;
int master = -1;

std::vector<uint8_t> ReplyTo(uint8_t order) {
    std::lock_guard lock(mutex);
    if (order == fuzzedOrder) return fuzzedReply;
    for (const Exchange &e : exchanges)
        if (e.order == order) return std::vector<uint8_t>(e.expected, 0);
    return {};
}

// The far end: reads whole request frames and answers each.
void Answer() {
    std::vector<uint8_t> pending;
    for (;;) {
        uint8_t buf[512];
        pollfd p{master, POLLIN, 0};
        if (::poll(&p, 1, -1) <= 0) continue;
        const ssize_t n = ::read(master, buf, sizeof buf);
        if (n <= 0) continue;
        pending.insert(pending.end(), buf, buf + n);
        while (pending.size() >= FrameBytes) {
            const std::vector<uint8_t> reply = ReplyTo(pending[3]);
            pending.erase(pending.begin(), pending.begin() + FrameBytes);
            // What does not fit into the terminal now is dropped.
            if (!reply.empty() && ::write(master, reply.data(), reply.size()) < 0) {
            }
        }
    }
}

bool OpenTerminal(std::string *slave) {
    master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return false;
    *slave = ptsname(master);
    const int fd = ::open(slave->c_str(), O_RDWR | O_NOCTTY);
    termios tio{};
    if (fd < 0 || tcgetattr(fd, &tio) != 0) return false;
    cfmakeraw(&tio);
    tcsetattr(fd, TCSANOW, &tio);
    return true; // fd stays open so the terminal outlives the program's closing it
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzzenv::StartProgram();
    std::string slave;
    if (!OpenTerminal(&slave)) std::abort();
    if (!panel::conn.OpenSensorPort(1, slave)) std::abort();
    std::thread(Answer).detach();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1 || size - 1 > MaxReply) return 0;
    const Exchange &e = exchanges[data[0] % std::size(exchanges)];
    if (size - 1 < e.expected) return 0;
    {
        std::lock_guard lock(mutex);
        fuzzedOrder = e.order;
        fuzzedReply.assign(data + 1, data + size);
    }
    panel::conn.port->FlushInput();
    fuzzenv::popups.texts.clear();
    e.run();
    const auto timeouts = std::count(fuzzenv::popups.texts.begin(), fuzzenv::popups.texts.end(),
                                     std::string(panel::InfoTimeout));
    // A reply of exactly the expected length gives no warning, whatever it
    // holds (a damaged measurement is left unshown); a longer one may fail,
    // with one warning. The live values are always a measurement a sensor can give.
    const link::RowValues live = panel::conn.Reading();
    if (panel::conn.nBytesR > rte::MaxQueueBytes || timeouts > 1 ||
        (size - 1 == e.expected && timeouts > 0) || !link::DataPlausible(live.data()))
        std::abort();
    return 0;
}

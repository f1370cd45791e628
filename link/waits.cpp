// The pacing wait and the reply wait. They block in the kernel and process no
// events: nothing else runs while they last.
#include "link/connection.h"
#include "rte/utility.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace varnik::link {

void Connection::WaitPacing() {
    tdiff = 0;
    while (tdiff < waitdel) {
        tdiff = rte::Timer() - transbeg;
        if (tdiff < waitdel)
            std::this_thread::sleep_for(std::chrono::duration<double>(waitdel - tdiff));
    }
}

bool Connection::WaitReply(int expected) {
    tstart = rte::Timer();
    int n = 0;
    for (;;) {
        n = port->InputLength();
        tdiff = rte::Timer() - tstart;
        if (tdiff > ReplyLimit || n >= expected) break;
        if (n == 0) {
            port->WaitInput(n, ReplyLimit - tdiff);
            continue;
        }
        // The reply has begun: its other bytes take their time on the line,
        // so sleep until they can be there rather than wake for each one.
        std::this_thread::sleep_for(std::chrono::duration<double>(
            std::min((expected - n) * ByteSeconds, ReplyLimit - tdiff)));
    }
    // Exactly the bytes the last check saw; more than expected fails like too few.
    nBytesR = static_cast<uint16_t>(std::max(port->Read(szReadBuf, n), 0));
    if (nBytesR == expected) return true;
    NoteWrongReply(expected, nBytesR);
    return false;
}

} // namespace varnik::link

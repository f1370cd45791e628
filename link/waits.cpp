// The pacing wait and the reply wait. They block in the kernel and process no
// events: nothing else runs while they last.
#include "link/waits.h"

#include "link/failures.h"
#include "link/image.h"
#include "rte/serial.h"
#include "rte/state_reset.h"
#include "rte/utility.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace varnik::link {

using namespace rte;

thread_local uint16_t com;
thread_local double transbeg, waitdel, tstart, tdiff;
thread_local uint16_t nBytesR, nBytesW;

void WaitPacing() {
    tdiff = 0;
    while (tdiff < waitdel) {
        tdiff = Timer() - transbeg;
        if (tdiff < waitdel)
            std::this_thread::sleep_for(std::chrono::duration<double>(waitdel - tdiff));
    }
}

bool WaitReply(int expected) {
    tstart = Timer();
    int n = 0;
    for (;;) {
        n = GetInQLen(com);
        tdiff = Timer() - tstart;
        if (tdiff > ReplyLimit || n >= expected) break;
        if (n == 0) {
            WaitComInput(com, n, ReplyLimit - tdiff);
            continue;
        }
        // The reply has begun: its other bytes take their time on the line,
        // so sleep until they can be there rather than wake for each one.
        std::this_thread::sleep_for(std::chrono::duration<double>(
            std::min((expected - n) * ByteSeconds, ReplyLimit - tdiff)));
    }
    // Exactly the bytes the last check saw; more than expected fails like too few.
    nBytesR = static_cast<uint16_t>(std::max(ComRd(com, szReadBuf, n), 0));
    if (nBytesR == expected) return true;
    NoteWrongReply(expected);
    return false;
}

namespace {

void ResetWaitState() {
    com = 0;
    transbeg = waitdel = tstart = tdiff = 0;
    nBytesR = nBytesW = 0;
}

const rte::StateReset registered(ResetWaitState);

} // namespace

} // namespace varnik::link

// What a failed exchange got instead of its reply, in words: the first line of
// the status tooltip, and varnik-ctl's message, with what to check. Nothing
// here touches the panel.
#include "link/failures.h"
#include "link/image.h"
#include "link/waits.h"
#include "rte/state_reset.h"

#include <cstdio>
#include <ctime>

namespace varnik::link {

thread_local char szFailure[64];
thread_local const char *szAdvice = "";
thread_local uint16_t ndamaged, ndamagedrow;
thread_local char szDamagedAt[9];

void NoteWrongReply(int expected) {
    const int n = nBytesR;
    if (n == 0) {
        std::snprintf(szFailure, sizeof szFailure, "no byte within %.1f s", ReplyLimit);
        szAdvice = "Check the cable, the sensor's power and that the port is the one the sensor "
                   "is on.";
    } else if (n < expected) {
        std::snprintf(szFailure, sizeof szFailure, "%d of %d bytes within %.1f s", n, expected,
                      ReplyLimit);
        szAdvice = "Check for a loose plug, a cable that is too long or unshielded, and the USB "
                   "adapter.";
    } else {
        std::snprintf(szFailure, sizeof szFailure, "%d + %d bytes", expected, n - expected);
        szAdvice = "Check for a second device or program on the line, an adapter that echoes, "
                   "and noise.";
    }
}

void NoteShortWrite() {
    std::snprintf(szFailure, sizeof szFailure, "%d of %d bytes of the request written",
                  int{nBytesW}, FrameBytes);
    szAdvice = "The adapter may have been pulled out: plug it in and choose the port again.";
}

void CountDamagedReply() {
    ++ndamaged;
    ++ndamagedrow;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(szDamagedAt, sizeof szDamagedAt, "%H:%M:%S", &local);
    if (ndamagedrow < DamagedLimit) return;
    std::snprintf(szFailure, sizeof szFailure, "damaged values in %d replies in a row",
                  DamagedLimit);
    szAdvice = "Check the cable's shielding and ground, motors or welders nearby, and the line "
               "speed (19200 baud).";
}

int ClearDamagedCount() {
    const int forgotten = ndamaged;
    ndamaged = ndamagedrow = 0;
    return forgotten;
}

void ClearFailures() {
    szFailure[0] = '\0';
    szAdvice = "";
    ndamaged = ndamagedrow = 0;
    szDamagedAt[0] = '\0';
}

namespace {

const rte::StateReset registered(ClearFailures);

} // namespace

} // namespace varnik::link

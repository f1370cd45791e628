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
        szAdvice = AdviceNoReply;
    } else if (n < expected) {
        std::snprintf(szFailure, sizeof szFailure, "%d of %d bytes within %.1f s", n, expected,
                      ReplyLimit);
        szAdvice = AdviceCutReply;
    } else {
        std::snprintf(szFailure, sizeof szFailure, "%d + %d bytes", expected, n - expected);
        szAdvice = AdviceLongReply;
    }
}

void NoteShortWrite() {
    std::snprintf(szFailure, sizeof szFailure, "%d of %d bytes of the request written",
                  int{nBytesW}, FrameBytes);
    szAdvice = AdviceCutRequest;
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
    szAdvice = AdviceDamaged;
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

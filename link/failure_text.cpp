// What a failed exchange got instead of its reply, in words: the first line of
// the status tooltip, and varnik-ctl's message, with what to check. Nothing
// here touches the panel.
#include "link/failures.h"
#include "link/protocol.h"

#include <cstdio>
#include <ctime>

namespace varnik::link {

void FailureRecord::NoteWrongReply(int expected, int n) {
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

void FailureRecord::NoteShortWrite(int written) {
    std::snprintf(szFailure, sizeof szFailure, "%d of %d bytes of the request written", written,
                  FrameBytes);
    szAdvice = AdviceCutRequest;
}

void FailureRecord::CountDamagedReply() {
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

int FailureRecord::ClearDamagedCount() {
    const int forgotten = ndamaged;
    ndamaged = ndamagedrow = 0;
    return forgotten;
}

void FailureRecord::ClearFailures() {
    szFailure[0] = '\0';
    szAdvice = "";
    ndamaged = ndamagedrow = 0;
    szDamagedAt[0] = '\0';
}

} // namespace varnik::link

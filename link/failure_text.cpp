// What a failed exchange got instead of its reply, in words: the first line of
// the status tooltip, and varnik-ctl's message. Nothing here touches the panel.
#include "link/failures.h"
#include "link/waits.h"

#include <cstdio>

namespace varnik::link {

char szFailure[64];

void NoteWrongReply(int expected) {
    const int n = nBytesR;
    if (n == 0)
        std::snprintf(szFailure, sizeof szFailure, "no byte within 2.0 s");
    else if (n < expected)
        std::snprintf(szFailure, sizeof szFailure, "%d of %d bytes within 2.0 s", n, expected);
    else
        std::snprintf(szFailure, sizeof szFailure, "%d + %d bytes", expected, n - expected);
}

} // namespace varnik::link

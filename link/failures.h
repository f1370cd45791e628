// What went wrong on a connection, as the status line's tooltip and
// varnik-ctl tell it: the last failed exchange, and the damaged measurement
// replies since GO. Nothing here touches the panel.
#pragma once

#include <cstdint>

namespace varnik::link {

// What to check after each kind of failure, as szAdvice tells it: the status
// tooltip's second line, varnik-ctl's message and the README's table of what
// TIMEOUT means.
inline constexpr char AdviceNoReply[] =
    "Check the cable, the sensor's power and that the port is the one the sensor is on.";
inline constexpr char AdviceCutReply[] =
    "Check for a loose plug, a cable that is too long or unshielded, and the USB adapter.";
inline constexpr char AdviceLongReply[] =
    "Check for a second device or program on the line, an adapter that echoes, and noise.";
inline constexpr char AdviceDamaged[] = "Check the cable's shielding and ground, motors or welders "
                                        "nearby, and the line speed (19200 baud).";
inline constexpr char AdviceCutRequest[] =
    "The adapter may have been pulled out: plug it in, then press GO or choose the port again "
    "in PORT.";

// So many damaged replies in a row end polling like a missing reply.
inline constexpr int DamagedLimit = 5;

// The failure record of a connection (connection.h).
struct FailureRecord {
    char szFailure[64]{};      // what the last failed exchange got instead of its reply
    const char *szAdvice = ""; // what to check after it, one sentence or more
    uint16_t ndamaged = 0;     // damaged measurement replies since GO
    uint16_t ndamagedrow = 0;  // damaged replies since the last good one
    char szDamagedAt[9]{};     // the clock time of the last one, hh:mm:ss

    // Notes what came instead of a reply of `expected` bytes: n of them.
    void NoteWrongReply(int expected, int n);
    // Notes that a request frame was cut: `written` of its bytes written.
    void NoteShortWrite(int written);
    // Counts a damaged reply; at DamagedLimit in a row it becomes the failure.
    void CountDamagedReply();
    // GO starts a new count; the count it forgets.
    int ClearDamagedCount();
    // A new connection: no failure and no damaged reply yet.
    void ClearFailures();
};

} // namespace varnik::link

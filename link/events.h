// What a connection to a sensor tells the program above it. The connection
// (connection.h) does the wire work; what a connection, a transfer, a polling
// cycle or a lost sensor means for a panel, a terminal or a log is done by
// observers registered on it. Each note carries what happened, so that an
// observer needs nothing else of the connection to act on it; it is told in
// the thread that works the connection.
#pragma once

#include "link/measurement_row.h"

#include <chrono>
#include <functional>
#include <string>

namespace varnik::link {

enum class LinkEvent {
    // A connection: InitRS232, or a lost sensor found again.
    Connecting,  // a new connection begins, nothing known of the sensor before holds; text: device
    PortFailed,  // the port did not open: text the status text (szStatus), failure why in plain
                 // words with what to do (may be empty)
    PortOpened,  // the port opened
    IdentRead,   // the identification came: ident as it came, text as one line
    IdentFailed, // no identification came: failure and advice say what came instead
    ImageKept,   // a reconnect that reads no parameters is done: pp is as it was
    // SEND and GET with the sensor.
    ParametersRead, // GET read pp from the sensor; text "GET from RAM" or "GET from EEPROM"
    TransferDone,   // a SEND went out whole: text what, outcome "done", "verified", "NOT verified";
                    // remark what the change log could not do
    TransferFailed, // a SEND or GET got no good reply: text what; failure and advice why; remark
                    // as TransferDone's
    ReadBackFailed, // the EEPROM was not read back after a SEND: failure and advice why
    // GO.
    PollingStarted, // a polling loop began; count: damaged replies of the last GO, now forgotten
    Measured,       // a plausible measurement came: reading holds it, as do dataR ... dataCOL
    Damaged,        // a damaged reply was left out: reading holds its words; count the damaged
                    // replies since GO
    CycleFailed,  // a cycle got no good reply and polling ends (poll is 0): failure and advice why
    PollingEnded, // a polling loop ended, for whatever reason
    // The sensor lost while GO runs with `reconnect` on, or found again on a
    // port that had gone when GO began (ReviveGonePort).
    SensorLost,     // a cycle got no good reply (failure and advice why): the port is closed,
                    // polling waits to reconnect; `seconds` ago, when that cycle began, the sensor
                    // stopped answering
    Reconnecting,   // attempt `count` comes next
    Reconnected,    // the same sensor answers again, `seconds` after it stopped answering (0:
                    // not known); polling goes on
    OtherSensor,    // another identification answered: text the one before, outcome the new one;
                    // polling ends
    ReconnectEnded, // polling ended while the sensor was lost, `seconds` after the loss
    // REC.
    RecordWritten, // rows reached the file: `count` rows in it now
    RecordEnded,   // REC ended; remark why when the operator did not end it
};

struct LinkNote {
    LinkEvent event{};
    std::chrono::system_clock::time_point when{}; // set when the note is sent
    std::string text{};
    std::string outcome{};
    std::string remark{};  // a part for a status line: what the change log or REC could not do
    std::string warning{}; // a warning for the operator, as the window's warning popup shows it
    std::string failure{}; // what went wrong (szFailure), or why a port did not open
    std::string advice{};  // what to check after it (szAdvice)
    std::string ident{};   // the identification as it came, each byte a character
    RowValues reading{};   // a measurement: R, G, B, X, Y, INT, C-No
    long long count = 0;
    double seconds = 0;
};

// An observer hears every note of the connection it is registered on.
using LinkObserver = std::function<void(const LinkNote &note)>;

} // namespace varnik::link

// What the sensor link tells the program above it. The link does the wire
// work on its own globals; what a connection, a transfer, a polling cycle or a
// lost sensor means for a panel, a terminal or a log is done by observers,
// which a program registers once. Every thread has a link of its own (its
// globals, its ports and its observers are thread_local), so an observer hears
// the link of the thread that registered it, in that thread, and never
// another's.
#pragma once

#include <chrono>
#include <string>

namespace varnik::link {

enum class LinkEvent {
    // A connection: InitRS232, or a lost sensor found again.
    Connecting,  // a new connection begins, nothing known of the sensor before holds; text: device
    PortFailed,  // the port did not open: szStatus says so, rte::ComOpenFailureText why
    PortOpened,  // the port opened
    IdentRead,   // the identification came into szIdent; text it as one line
    IdentFailed, // no identification came: szFailure says what came instead
    ImageKept,   // a reconnect that reads no parameters is done: pp is as it was
    // SEND and GET with the sensor.
    ParametersRead, // GET read pp from the sensor; text "GET from RAM" or "GET from EEPROM"
    TransferDone,   // a SEND went out whole: text what, outcome "done", "verified", "NOT verified";
                    // remark what the change log could not do
    TransferFailed, // a SEND or GET got no good reply: text what; szFailure says why; remark as
                    // TransferDone's
    ReadBackFailed, // the EEPROM was not read back after a SEND: szFailure says why
    // GO.
    PollingStarted, // a polling loop began; count: damaged replies of the last GO, now forgotten
    Measured,       // a plausible measurement came: dataR ... dataCOL hold it
    Damaged,        // a damaged reply was left out; ndamaged and ndamagedrow count it
    CycleFailed,    // a cycle got no good reply and polling ends (poll is 0); szFailure says why
    PollingEnded,   // a polling loop ended, for whatever reason
    // The sensor lost while GO runs with `reconnect` on, or found again on a
    // port that had gone when GO began (ReviveGonePort).
    SensorLost,     // a cycle got no good reply: the port is closed, polling waits to reconnect;
                    // `seconds` ago, when that cycle began, the sensor stopped answering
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
    long long count = 0;
    double seconds = 0;
};

using LinkObserver = void (*)(const LinkNote &note);

// Adds an observer of this thread's link; one that is there already is not
// added twice. Observers hear each note in the order they were added.
void ObserveLink(LinkObserver observer);

// Sends the note, stamped with the time now, to this thread's observers.
void Notify(LinkNote note);
void Notify(LinkEvent event);

} // namespace varnik::link

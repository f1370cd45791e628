// varnik-ctl measure: the polling loop of the window, with an observer that
// prints each measurement as a row of REC's columns.
#include "ctl/commands.h"
#include "link/events.h"
#include "link/image.h"
#include "link/measurement_row.h"
#include "link/polling.h"

#include <csignal>
#include <pthread.h>

namespace varnik::ctl {

using namespace link;

namespace {

long long wanted;  // rows to print; 0 until interrupted
long long printed; // rows printed so far
int outcome;       // ExitDone, or why the loop ended early

// The words of the last measurement reply, "w0,w1,...,w6".
std::string ReplyWords() {
    std::string words;
    for (int i = 0; i < anzdata; ++i) {
        if (i > 0) words += ',';
        words += std::to_string(databuf[i]);
    }
    return words;
}

// Values no sensor measures are no row, as the window shows none: -n counts
// the rows printed.
void PrintRows(const LinkNote &note) {
    switch (note.event) {
    case LinkEvent::Measured: {
        std::string row;
        AppendMeasurementRow(&row, note.when);
        outcome = Output(row);
        if (outcome != ExitDone || ++printed == wanted) StopPolling();
        break;
    }
    case LinkEvent::Damaged: Fail(ExitDone, "damaged reply left out: " + ReplyWords()); break;
    case LinkEvent::CycleFailed: outcome = FailTimeout(); break;
    default: break;
    }
}

// SIGINT (Ctrl+C) is held back while the loop runs and ends it between two
// cycles, after the row of the cycle in progress.
void StopOnInterrupt() {
    sigset_t pending;
    sigpending(&pending);
    if (sigismember(&pending, SIGINT)) StopPolling();
}

} // namespace

int MeasureRows(long long count) {
    if (const int code = Output(MeasurementHeader); code != ExitDone) return code;
    wanted = count;
    printed = 0;
    outcome = ExitDone;
    sigset_t interrupt;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    pthread_sigmask(SIG_BLOCK, &interrupt, nullptr);
    ObserveLink(PrintRows);
    SetBetweenCycles(StopOnInterrupt);
    GetData();
    return outcome;
}

} // namespace varnik::ctl

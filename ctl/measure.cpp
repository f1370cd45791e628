// varnik-ctl measure: the polling loop of the window, with an observer that
// prints each measurement as a row of REC's columns.
#include "ctl/commands.h"
#include "ctl/interrupt.h"
#include "link/measurement_row.h"

namespace varnik::ctl {

using namespace link;

namespace {

// The words of a reply, "w0,w1,...,w6".
std::string ReplyWords(const RowValues &words) {
    std::string text;
    for (const uint16_t word : words) {
        if (!text.empty()) text += ',';
        text += std::to_string(word);
    }
    return text;
}

} // namespace

int MeasureRows(Connection &c, long long count) {
    if (const int code = Output(MeasurementHeader); code != ExitDone) return code;
    long long printed = 0;  // rows printed so far
    int outcome = ExitDone; // or why the loop ended early
    HoldInterrupt();        // Ctrl+C ends the loop after the row of the cycle in progress
    // Values no sensor measures are no row, as the window shows none: -n
    // counts the rows printed.
    c.ObserveLink([&](const LinkNote &note) {
        switch (note.event) {
        case LinkEvent::Measured: {
            std::string row;
            AppendMeasurementRow(&row, note.reading, ToLocalTime(note.when));
            outcome = Output(row);
            if (outcome != ExitDone || ++printed == count) c.StopPolling();
            break;
        }
        case LinkEvent::Damaged:
            Fail(ExitDone, "damaged reply left out: " + ReplyWords(note.reading));
            break;
        case LinkEvent::CycleFailed: outcome = FailTimeout(note.failure, note.advice); break;
        default: break;
        }
    });
    c.SetBetweenCycles([&c] {
        if (Interrupted()) c.StopPolling();
    });
    c.GetData();
    return outcome;
}

} // namespace varnik::ctl

// TEACH DATA TO with SAMPLES above 1: the next SAMPLES plausible measurements
// that polling shows make one run, written into the row in one step when the
// run is complete (centre from their mean, tolerances from their spread). The
// run follows polling: when polling ends before the run is complete, or the
// button is pressed again, the run is cancelled and the table stays as it was.
#pragma once

#include "teach/reading_dots.h"
#include "teach/row_spread.h"

namespace varnik::teach {

inline constexpr int MaxSamples = 100;

// TEACH DATA TO pressed: with SAMPLES 1 the teach-in of the last measurement,
// one step to undo; with more, starts a run while polling runs, or cancels
// the run that collects.
void PressTeachDataTo();

// Whether a run collects readings now.
bool TeachRunCollecting();

// Ends the run that collects without writing anything; the transfer line
// says so.
void CancelTeachRun();

// Forgets what the last run of a row (or of every row: a reset, GET or file
// load) left: its spread and its dots.
void ForgetRun(int row);
void ForgetAllRuns();

// What the rows' last runs left, to give back with a step undone or redone.
struct RunTraces {
    RowSpreads spreads;
    RowDots dots;
    bool operator==(const RunTraces &) const = default;
};
RunTraces KeptRuns();
void RestoreRuns(const RunTraces &runs);

} // namespace varnik::teach

// Inside the trends window: what it shows, shared by its routines. Not for
// use outside trends.
#pragma once

#include "trends/analysis.h"

#include <memory>
#include <optional>
#include <string>

namespace varnik::trends {

struct WindowState {
    TrendSet *shown = nullptr;           // the live history or the recording
    std::unique_ptr<TrendSet> recording; // the recording opened last
    std::string recordingPath;
    std::string recordingNote; // what reading it left out, "" when nothing
    std::optional<Baseline> baseline;
};
extern WindowState state;

// The rows in the chart's view.
Rows InView();
void ShowStatistics();
// Follows the rows, the taught row in the teach table and the baseline.
void Refresh();
// Shows another set of rows, all of them, without a baseline.
void Show(TrendSet *set);

} // namespace varnik::trends

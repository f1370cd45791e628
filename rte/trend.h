// Trend chart controls by panel handle and control id: the rows they show,
// their lanes, guides and marks, and the span of time in view. Lanes are
// numbered from 0, as the data's are; rows by TrendData's row numbers.
#pragma once

#include "rte/trend_data.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace varnik::rte {

// Shows every row of `data`, which the program keeps and may change; after a
// change, TrendDataChanged redraws. Guides and marks are removed.
int SetTrendData(int panel, int control, std::shared_ptr<const TrendData> data);
int TrendDataChanged(int panel, int control);

int SetTrendLane(int panel, int control, int lane, const char *name, int color);
int SetTrendLaneVisible(int panel, int control, int lane, int visible);
// Lines at low, centre and high (NaN: no line); values below low or above
// high are marked.
int SetTrendGuides(int panel, int control, int lane, double low, double centre, double high);
// Rings on these rows, in ascending order.
int SetTrendMarks(int panel, int control, int lane, std::vector<int64_t> rows);

// The times of the view's left and right edge. A view set by the program is
// kept within the rows' times and raises no event.
int GetTrendView(int panel, int control, int64_t *from, int64_t *to);
int SetTrendView(int panel, int control, int64_t from, int64_t to);
int ShowAllTrend(int panel, int control);

// Saves what a control shows, at its size on the screen, as a PNG image.
int SaveCtrlImage(int panel, int control, const char *fileName);

} // namespace varnik::rte

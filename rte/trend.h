// Trend chart controls by panel handle and control id: the rows whose times
// the axis spans, the lanes and markers, and the span of time in view. Rows
// are counted as TrendData counts them.
#pragma once

#include "rte/trend_lane.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace varnik::rte {

// Spans the time axis over every row of `data`, which the program keeps and
// may change; after a change, TrendDataChanged redraws.
int SetTrendData(int panel, int control, std::shared_ptr<const TrendData> data);
int TrendDataChanged(int panel, int control);

// What each lane shows, top to bottom.
int SetTrendLanes(int panel, int control, std::vector<TrendLane> lanes);
int SetTrendMarkers(int panel, int control, std::vector<TrendMarker> markers);

// The times of the view's left and right edge. A view set by the program is
// kept within the rows' times and raises no event.
int GetTrendView(int panel, int control, int64_t *from, int64_t *to);
int SetTrendView(int panel, int control, int64_t from, int64_t to);
int ShowAllTrend(int panel, int control);

// Saves what the chart shows as a PNG image with the lines of `title` above
// it, width x height pixels all told; 0 x 0: the size of the window the chart
// is in, as it is on the screen.
int SaveTrendImage(int panel, int control, const std::vector<std::string> &title,
                   const char *fileName, int width = 0, int height = 0);

} // namespace varnik::rte

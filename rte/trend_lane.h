// What one lane of the trend chart shows: a series of values over time with
// its guide lines and marks, and maybe a second series drawn lighter for
// comparison; or, for a category, the share of each code over time.
#pragma once

#include "rte/trend_data.h"

#include <QString>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace varnik::rte {

// One lane of a TrendData, its times moved by `shift`.
struct TrendSeries {
    std::shared_ptr<const TrendData> data;
    int lane = 0;
    int64_t shift = 0;
    int64_t gap = TrendData::GapSpan; // rows further apart in time are not joined by a line
};

// Lines at low, centre and high; NaN where there is none.
struct TrendGuides {
    double low = NAN, centre = NAN, high = NAN;
};

struct TrendLane {
    QString name;
    int color = 0;
    double weight = 1; // its share of the chart's height against the other lanes
    TrendSeries values;
    TrendSeries companion; // drawn lighter behind the values; none without data

    TrendGuides guides; // the same for every row
    // Each row's own guides, instead: a limit that changes along the chart.
    std::function<TrendGuides(int64_t row)> rowGuides;
    bool markBeyond = true;     // squares on values below low or above high
    std::vector<int64_t> rings; // rows of values marked with rings, ascending

    // A share lane: the values are codes, each drawn in its colour (codes
    // without one in otherColor), stacked from 0 to 100 % in the order given.
    std::vector<std::pair<int, int>> shareColors; // {code, colour}
    int otherColor = 0x000000;
    std::shared_ptr<const TrendBins> bins; // none: one bar a column of pixels
    bool IsShares() const { return !shareColors.empty(); }
};

// An event on the time axis; resting the pointer on it shows its text.
struct TrendMarker {
    int64_t time = 0;
    int color = 0;
    QString text;
};

} // namespace varnik::rte

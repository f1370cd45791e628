// Drawing the trend chart: the time axis and each lane, for the chart's size
// and the screen's pixels. Not for use outside rte.
#pragma once

#include "rte/trend_chart.h"

#include <QPainter>

namespace varnik::rte::detail {

// What one lane is drawn with.
struct TrendLaneLook {
    QString name;
    int color;
    TrendChart::Guides guides;
    const std::vector<int64_t> *marks;
    QRect area; // the lane's plot area in widget pixels
};

// The rows that fall into each column of device pixels: column c holds rows
// [bounds[c], bounds[c + 1]). The span's right edge belongs to the last column.
std::vector<int64_t> ColumnRows(const TrendData &data, TrendChart::Span span, int columns);

// Tick marks and labels of the time axis below the last lane, and the
// vertical grid lines through every lane.
void PaintTimeAxis(QPainter &p, const QWidget &widget, const std::vector<QRect> &lanes,
                   TrendChart::Span span);

// One lane on its white area: its frame, value axis and name, the values,
// guides and marks.
void PaintLane(QPainter &p, const QWidget &widget, const TrendData &data, int lane,
               const TrendLaneLook &look, TrendChart::Span span,
               const std::vector<int64_t> &bounds);

// The time as a tick label shows it for ticks `step` milliseconds apart.
QString TimeLabel(int64_t time, int64_t step);

} // namespace varnik::rte::detail

// Drawing the trend chart: the time axis with its markers and each lane, for
// the chart's size and the screen's pixels. Not for use outside rte.
#pragma once

#include "rte/trend_chart.h"

#include <QPainter>
#include <deque>

namespace varnik::rte::detail {

// The height of the strip above the lanes where the markers stand.
int MarkerStrip(const QWidget &widget);

// The rows of a series that fall into each column of device pixels: column c
// holds rows [bounds[c], bounds[c + 1]). The span's right edge belongs to the
// last column. Found once for each set of rows and shift, and kept in place
// while others are found.
class ColumnCache {
  public:
    ColumnCache(TrendChart::Span span, int columns) : span_(span), columns_(columns) {}
    const std::vector<int64_t> &Bounds(const TrendSeries &series);

  private:
    struct Entry {
        const TrendData *data;
        int64_t shift;
        std::vector<int64_t> bounds;
    };
    TrendChart::Span span_;
    int columns_;
    std::deque<Entry> entries_;
};

// Whether the rows of these bounds are no more than the columns: then they
// are drawn one by one.
bool FewRows(const std::vector<int64_t> &bounds);

// Maps times and values of one lane to widget pixels.
struct LaneMap {
    QRect area;
    TrendChart::Span span;
    AxisRange values;
    double X(double time) const {
        return area.left() + (time - span.from) * area.width() / double(span.to - span.from);
    }
    double Y(double value) const {
        return area.top() + (values.max - value) * area.height() / (values.max - values.min);
    }
};

// The value axis at the lane's left with its ticks, labels (each followed
// by `unit`) and grid lines.
void PaintValueAxis(QPainter &p, const QWidget &widget, const LaneMap &map,
                    const QString &unit = {});

// One lane on its white area: its frame, value axis and name, the values,
// guides and marks, or the shares.
void PaintLane(QPainter &p, const QWidget &widget, const TrendLane &lane, QRect area,
               TrendChart::Span span, ColumnCache &columns);
void PaintShares(QPainter &p, const QWidget &widget, const TrendLane &lane, QRect area,
                 TrendChart::Span span, ColumnCache &columns);
// The lane's name in its colour at its upper left, and the frame around it.
void PaintNameAndFrame(QPainter &p, const QWidget &widget, const TrendLane &lane, QRect area);

// Tick marks and labels of the time axis below the last lane, and the
// vertical grid lines through every lane.
void PaintTimeAxis(QPainter &p, const QWidget &widget, const std::vector<QRect> &lanes,
                   TrendChart::Span span);
// A flag for each marker in the strip above the lanes, and a dotted line
// down through them.
void PaintMarkers(QPainter &p, const QWidget &widget, const std::vector<TrendMarker> &markers,
                  const std::vector<QRect> &lanes, TrendChart::Span span);

// The time as a tick label shows it for ticks `step` milliseconds apart.
QString TimeLabel(int64_t time, int64_t step);

} // namespace varnik::rte::detail

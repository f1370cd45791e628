// What the graph and the strip chart share: the plot area inside the widget,
// the mapping from axis units to pixels, and the drawn frame with its grid and
// tick labels.
#pragma once

#include <QPointF>
#include <QRect>

class QPainter;
class QWidget;

namespace varnik::app::rte::detail {

struct AxisRange {
    double min = 0.0;
    double max = 4095.0;
};

// Axis units to widget pixels and back. The axis minimum lies on the first
// pixel of the plot area, the maximum on its last; Y grows upwards.
class AxisMap {
  public:
    AxisMap() = default;
    AxisMap(QRect area, AxisRange x, AxisRange y) : area_(area), x_(x), y_(y) {}
    QPointF ToPixel(double x, double y) const;
    QPointF ToAxis(QPointF pixel) const;
    // Axis units per pixel along each axis.
    double XStep() const;
    double YStep() const;
    QRect Area() const { return area_; }
    AxisRange X() const { return x_; }
    AxisRange Y() const { return y_; }

  private:
    QRect area_;
    AxisRange x_, y_;
};

// The plot area of a chart widget: what is left after room for the Y labels on
// the left and the X labels below.
QRect PlotArea(const QWidget &widget);

// Widget background, white plot area, grid, frame and tick labels. Without
// X labels the X axis gets ten grid divisions.
void DrawFrame(QPainter &p, const QWidget &widget, const AxisMap &map, bool xLabels);

} // namespace varnik::app::rte::detail

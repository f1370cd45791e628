// What the graph and the strip chart share: the plot area inside the widget,
// the mapping from axis units to pixels, and the drawn frame with its grid and
// tick labels.
#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRect>
#include <QString>
#include <algorithm>
#include <cmath>

class QPainter;
class QWidget;

namespace varnik::rte::detail {

struct AxisRange {
    double min = 0.0;
    double max = 4095.0;
    bool operator==(const AxisRange &) const = default;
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
    bool operator==(const AxisMap &) const = default;

  private:
    QRect area_;
    AxisRange x_, y_;
};

// A tick step of 1, 2 or 5 times a power of ten, at least span / maxTicks.
double NiceStep(double span, int maxTicks);

// Calls draw(value, label) for every tick of a NiceStep inside the range.
template <class Draw> void ForEachTick(AxisRange range, int maxTicks, Draw draw) {
    const double step = NiceStep(range.max - range.min, maxTicks);
    const int decimals = std::max(0, -static_cast<int>(std::floor(std::log10(step))));
    const double slack = step * 1e-9;
    for (double i = std::ceil((range.min - slack) / step); i * step <= range.max + slack; ++i) {
        const double value = i * step;
        draw(value, QString::number(value == 0.0 ? 0.0 : value, 'f', decimals));
    }
}

inline const QColor GridColor(0xE0, 0xE0, 0xE0);

// The width of the chart's lines: one pixel at the panel's own size and below,
// wider as the panel is shown larger.
double LineWidth(const QWidget &widget);

// The plot area of a chart widget: what is left after room for the Y labels on
// the left and the X labels below.
QRect PlotArea(const QWidget &widget);

// Widget background, plot area (white, or the background image when there
// is one), grid, frame and tick labels. Without X labels the X axis gets ten
// grid divisions.
void DrawFrame(QPainter &p, const QWidget &widget, const AxisMap &map, bool xLabels,
               const QImage &background = {});

// The colour the point (x, y) of the colour plane stands for: x is the red
// share, y the green share and the rest the blue share of 4095, all at one
// light brightness (HSL lightness PlaneLightness).
QRgb PlaneColour(double x, double y);
inline constexpr double PlaneLightness = 0.85;

// The plot area painted point by point in the plane's colours where
// X + Y <= 4095 (and X, Y >= 0), white elsewhere, with ratio device pixels
// to a pixel of the plot area.
QImage ColourPlane(const AxisMap &map, double ratio);

} // namespace varnik::rte::detail

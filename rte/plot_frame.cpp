// Frame, grid and tick labels of the graph and the strip chart.
#include "rte/plot_frame.h"

#include "rte/scaling.h"

#include <QPainter>
#include <QWidget>
#include <cmath>

namespace varnik::rte::detail {

namespace {

// Lays out and paints what surrounds the curves of a chart. PlotArea cuts the plot rectangle out
// of the widget, an AxisMap built on such a rectangle turns axis values into pixels, and DrawFrame
// paints with that map, so the map must fit the widget's current size, font and panel scale.
// Nothing is kept between calls: pixel sizes are given for scale 1 and multiplied by PanelScale
// each time.
constexpr int TopMargin = 10;
constexpr int RightMargin = 20;

} // namespace

// Rounds span / maxTicks up to 1, 2, 5 or 10 times a power of ten. For a span of 4095 and 10 ticks
// raw is 409.5 and power 100, so 100 and 200 are too small and 500 is returned. The span must be
// above zero for the logarithm.
double NiceStep(double span, int maxTicks) {
    const double raw = span / std::max(maxTicks, 1);
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double factor : {1.0, 2.0, 5.0})
        if (factor * power >= raw) return factor * power;
    return 10.0 * power;
}

QPointF AxisMap::ToPixel(double x, double y) const {
    const double px = area_.left() + (x - x_.min) / XStep();
    const double py = area_.bottom() - (y - y_.min) / YStep();
    return {px, py};
}

QPointF AxisMap::ToAxis(QPointF pixel) const {
    return {x_.min + (pixel.x() - area_.left()) * XStep(),
            y_.min + (area_.bottom() - pixel.y()) * YStep()};
}

// An area n pixels wide has n - 1 steps from its first pixel to its last: 0 to 4095 over 401
// pixels gives 10.2375 units a pixel. The lower limit of 1 avoids a division by zero in an area
// one pixel wide.
double AxisMap::XStep() const {
    return (x_.max - x_.min) / std::max(area_.width() - 1, 1);
}
double AxisMap::YStep() const {
    return (y_.max - y_.min) / std::max(area_.height() - 1, 1);
}

double LineWidth(const QWidget &widget) {
    return std::max(1.0, PanelScale(widget));
}

QRect PlotArea(const QWidget &widget) {
    const double scale = PanelScale(widget);
    const QFontMetrics fm = widget.fontMetrics();
    // Besides the label this leaves 8 pixels at scale 1, of which DrawFrame uses 4 for the tick
    // mark and 2 for the gap.
    const int left = fm.horizontalAdvance(QStringLiteral("00000.0")) + qRound(8 * scale);
    const int bottom = fm.height() + qRound(8 * scale);
    const int top = qRound(TopMargin * scale);
    return QRect(left, top, widget.width() - left - qRound(RightMargin * scale),
                 widget.height() - top - bottom);
}

void DrawFrame(QPainter &p, const QWidget &widget, const AxisMap &map, bool xLabels,
               const QImage &background) {
    const QRect area = map.Area();
    p.fillRect(widget.rect(), widget.palette().window());
    if (background.isNull())
        p.fillRect(area, Qt::white);
    else
        p.drawImage(area.topLeft(), background);
    const double scale = PanelScale(widget);
    const int tick = qRound(4 * scale);
    const int gap = qRound(2 * scale);
    p.setFont(widget.font()); // a painter on a pixmap starts with the application's font
    const QFontMetrics fm = widget.fontMetrics();
    // One X tick for about 70 pixels at scale 1: an area 560 wide asks for 8.
    const int xCount = std::max(qRound(area.width() / (70 * scale)), 2);
    const int yCount = std::max(qRound(area.height() / (40 * scale)), 2);
    const QPen grid(GridColor, LineWidth(widget));
    const QPen text(widget.palette().windowText().color(), LineWidth(widget));

    p.setPen(grid);
    if (xLabels) {
        ForEachTick(map.X(), xCount, [&](double v, const QString &label) {
            const int px = qRound(map.ToPixel(v, 0).x());
            p.setPen(grid);
            p.drawLine(px, area.top(), px, area.bottom());
            p.setPen(text);
            p.drawLine(px, area.bottom() + 1, px, area.bottom() + tick);
            const int w = fm.horizontalAdvance(label);
            p.drawText(px - w / 2, area.bottom() + tick + 1 + fm.ascent(), label);
        });
    } else {
        for (int i = 1; i < 10; ++i) {
            const int px = area.left() + i * (area.width() - 1) / 10;
            p.drawLine(px, area.top(), px, area.bottom());
        }
    }
    ForEachTick(map.Y(), yCount, [&](double v, const QString &label) {
        const int py = qRound(map.ToPixel(0, v).y());
        p.setPen(grid);
        p.drawLine(area.left(), py, area.right(), py);
        p.setPen(text);
        p.drawLine(area.left() - tick, py, area.left() - 1, py);
        const int w = fm.horizontalAdvance(label);
        p.drawText(area.left() - tick - gap - w, py + fm.ascent() / 2 - 1, label);
    });
    // The frame lies just outside the plot area, however wide the line.
    const double half = text.widthF() / 2;
    // A pen paints half its width to either side of its path, hence the shift outwards by half.
    p.setPen(text);
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(area).adjusted(-half, -half, half, half));
}

} // namespace varnik::rte::detail

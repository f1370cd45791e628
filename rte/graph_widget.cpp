#include "rte/graph_widget.h"

#include "rte/registry.h"
#include "rte/scaling.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <algorithm>
#include <cmath>

namespace varnik::rte {

using detail::AxisMap;
using detail::AxisRange;

GraphWidget::GraphWidget(QWidget *parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

bool GraphWidget::SetRange(int axis, double min, double max) {
    if (!std::isfinite(min) || !std::isfinite(max) || !(min < max)) return false;
    if (axis != XAxis && axis != YAxis) return false;
    (axis == XAxis ? x_ : y_) = {min, max};
    Invalidate();
    return true;
}

int GraphWidget::AddPlot(PlotInfo plot) {
    plots_.push_back({nextHandle_, std::move(plot)});
    Invalidate();
    return nextHandle_++;
}

bool GraphWidget::DeletePlot(int handle) {
    const auto removed = std::erase_if(
        plots_, [handle](const Plot &p) { return handle == AllPlots || p.handle == handle; });
    Invalidate();
    return handle == AllPlots || removed > 0;
}

bool GraphWidget::SetPlotThickness(int handle, int thickness) {
    for (Plot &p : plots_)
        if (p.handle == handle) {
            p.info.thickness = thickness;
            Invalidate();
            return true;
        }
    return false;
}

std::vector<PlotInfo> GraphWidget::Plots() const {
    std::vector<PlotInfo> result;
    for (const Plot &p : plots_)
        result.push_back(p.info);
    return result;
}

// Only where the cross was and where it goes is painted again: the live
// point moves every cycle.
void GraphWidget::SetCursor(QPointF position) {
    update(CursorRect(cursor_));
    cursor_ = position;
    update(CursorRect(cursor_));
}

QRect GraphWidget::CursorRect(QPointF position) const {
    const int reach =
        qRound(10 * detail::PanelScale(*this)) + qCeil(2 * detail::LineWidth(*this)) + 1;
    const QPoint c = Map().ToPixel(position.x(), position.y()).toPoint();
    return QRect(c - QPoint(reach, reach), c + QPoint(reach, reach));
}

AxisMap GraphWidget::Map() const {
    return AxisMap(detail::PlotArea(*this), x_, y_);
}

void GraphWidget::Invalidate() {
    cacheValid_ = false;
    update();
}

// Frame and plots go into a pixmap that is redrawn only when they change, so a
// cursor move costs one copy of the pixmap and the cross. Both are made for
// the screen's pixels. The colour plane is worked out again only when the
// size, the axis ranges or the screen's pixel ratio change.
void GraphWidget::RenderPlots() {
    const qreal ratio = devicePixelRatioF();
    if (plotCache_.size() != size() * ratio || plotCache_.devicePixelRatio() != ratio) {
        plotCache_ = QPixmap(size() * ratio); // the frame below covers every pixel
        plotCache_.setDevicePixelRatio(ratio);
    }
    QPainter p(&plotCache_);
    const AxisMap map = Map();
    if (plane_.isNull() || !(map == planeMap_) || plane_.devicePixelRatio() != ratio) {
        plane_ = detail::ColourPlane(map, ratio);
        planeMap_ = map;
    }
    detail::DrawFrame(p, *this, map, true, plane_);
    p.setClipRect(map.Area());
    for (const Plot &plot : plots_)
        DrawPlot(p, map, plot.info);
    cacheValid_ = true;
}

void GraphWidget::DrawPlot(QPainter &p, const AxisMap &map, const PlotInfo &plot) const {
    p.setPen(QPen(detail::ToQColor(plot.color), detail::LineWidth(*this) * plot.thickness));
    if (plot.kind == PlotInfo::Line) {
        QPolygonF line(static_cast<qsizetype>(plot.xs.size()));
        for (size_t i = 0; i < plot.xs.size(); ++i)
            line[i] = map.ToPixel(plot.xs[i], plot.ys[i]);
        if (line.size() == 1)
            p.drawPoint(line[0]);
        else
            p.drawPolyline(line);
        return;
    }
    if (plot.kind == PlotInfo::Text) return DrawText(p, map, plot);
    if (plot.kind == PlotInfo::Dots) return DrawDots(p, map, plot);
    const QRectF box =
        QRectF(map.ToPixel(plot.x1, plot.y1), map.ToPixel(plot.x2, plot.y2)).normalized();
    const bool filled = plot.fillColor != Transparent;
    QPainterPath path;
    if (std::abs(plot.arcAngle) >= 3600) {
        path.addEllipse(box);
    } else {
        path.arcMoveTo(box, plot.beginAngle / 10.0);
        path.arcTo(box, plot.beginAngle / 10.0, plot.arcAngle / 10.0);
        if (filled) {
            path.lineTo(box.center());
            path.closeSubpath();
        }
    }
    p.setBrush(filled ? QBrush(detail::ToQColor(plot.fillColor)) : QBrush(Qt::NoBrush));
    p.drawPath(path);
}

// A text with a white rim, legible on the plane's light colours.
void GraphWidget::DrawText(QPainter &p, const AxisMap &map, const PlotInfo &plot) const {
    const QFontMetricsF metrics(p.font());
    const QPointF at =
        map.ToPixel(plot.x1, plot.y1) + QPointF(0, (metrics.ascent() - metrics.descent()) / 2);
    const QString text = QString::fromStdString(plot.text);
    const double rim = detail::LineWidth(*this);
    p.setPen(Qt::white);
    for (const QPointF shift :
         {QPointF(-rim, 0), QPointF(rim, 0), QPointF(0, -rim), QPointF(0, rim)})
        p.drawText(at + shift, text);
    p.setPen(detail::ToQColor(plot.color));
    p.drawText(at, text);
}

// Round dots of a few pixels that grow with the panel; a white rim keeps
// dots of a light colour apart from the plane.
void GraphWidget::DrawDots(QPainter &p, const AxisMap &map, const PlotInfo &plot) const {
    const double radius = 2 * detail::PanelScale(*this);
    p.setPen(QPen(Qt::white, detail::LineWidth(*this) / 2));
    p.setBrush(detail::ToQColor(plot.color));
    for (size_t i = 0; i < plot.xs.size(); ++i)
        p.drawEllipse(map.ToPixel(plot.xs[i], plot.ys[i]), radius, radius);
    p.setBrush(Qt::NoBrush);
}

// A cross with a white rim, visible on white and on every plot colour; it
// grows with the panel. Greyed, it says that it shows no current value.
void GraphWidget::DrawCursor(QPainter &p, const AxisMap &map) const {
    const int arm = qRound(10 * detail::PanelScale(*this));
    const double width = detail::LineWidth(*this);
    const QPoint c = map.ToPixel(cursor_.x(), cursor_.y()).toPoint();
    const QColor ink = cursorGreyed_ ? QColor(0xA0, 0xA0, 0xA0) : QColor(Qt::black);
    p.setClipRect(map.Area());
    for (const QPen &pen : {QPen(Qt::white, 3 * width), QPen(ink, width)}) {
        p.setPen(pen);
        p.drawLine(c.x() - arm, c.y(), c.x() + arm, c.y());
        p.drawLine(c.x(), c.y() - arm, c.x(), c.y() + arm);
    }
}

void GraphWidget::paintEvent(QPaintEvent *) {
    if (!cacheValid_ || plotCache_.devicePixelRatio() != devicePixelRatioF()) RenderPlots();
    QPainter p(this);
    p.drawPixmap(0, 0, plotCache_);
    DrawCursor(p, Map());
}

void GraphWidget::resizeEvent(QResizeEvent *) {
    Invalidate();
}

void GraphWidget::changeEvent(QEvent *event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange) Invalidate();
    QWidget::changeEvent(event);
}

// Moves the cursor inside the axis ranges and tells the graph's callback.
void GraphWidget::OperatorMove(QPointF position) {
    const QPointF clamped(std::clamp(position.x(), x_.min, x_.max),
                          std::clamp(position.y(), y_.min, y_.max));
    if (clamped == cursor_) return;
    SetCursor(clamped);
    detail::RaiseWidgetEvent(this, EventValueChanged);
}

void GraphWidget::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton || !Map().Area().contains(event->position().toPoint()))
        return QWidget::mousePressEvent(event);
    OperatorMove(Map().ToAxis(event->position()));
}

void GraphWidget::mouseMoveEvent(QMouseEvent *event) {
    if (!(event->buttons() & Qt::LeftButton)) return QWidget::mouseMoveEvent(event);
    OperatorMove(Map().ToAxis(event->position()));
}

void GraphWidget::SetCursorGreyed(bool greyed) {
    cursorGreyed_ = greyed;
    update();
}

// One pixel per key press, so the step follows the zoom; with Shift, ten
// units of the axes.
void GraphWidget::keyPressEvent(QKeyEvent *event) {
    const AxisMap map = Map();
    const bool coarse = event->modifiers() & Qt::ShiftModifier;
    const double dx = coarse ? CoarseStep : map.XStep(), dy = coarse ? CoarseStep : map.YStep();
    QPointF step;
    switch (event->key()) {
    case Qt::Key_Left: step = {-dx, 0}; break;
    case Qt::Key_Right: step = {dx, 0}; break;
    case Qt::Key_Up: step = {0, dy}; break;
    case Qt::Key_Down: step = {0, -dy}; break;
    default: return QWidget::keyPressEvent(event);
    }
    OperatorMove(cursor_ + step);
}

} // namespace varnik::rte

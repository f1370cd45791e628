#include "rte/trend_chart.h"

#include "rte/registry.h"
#include "rte/scaling.h"
#include "rte/trend_paint.h"

#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>
#include <climits>
#include <cmath>
#include <numeric>

namespace varnik::rte {

namespace {

constexpr double ZoomPerNotch = 0.8; // the span shrinks to this share per wheel notch
constexpr int LaneGap = 8;           // pixels at full size between two lanes
constexpr int MarkerReach = 4;       // pixels at full size from a marker that still name it

} // namespace

TrendChart::TrendChart(QWidget *parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::OpenHandCursor);
    setMouseTracking(true); // the markers name themselves under the pointer
}

void TrendChart::SetData(std::shared_ptr<const TrendData> data) {
    data_ = std::move(data);
    ShowAll();
}

void TrendChart::DataChanged() {
    const int64_t newest = NewestTime();
    if (showsAll_) return ShowAll();
    if (span_.to >= lastTime_)
        span_ = {span_.from + newest - lastTime_, span_.to + newest - lastTime_};
    lastTime_ = newest;
    span_ = Fitted(span_);
    Invalidate();
}

int64_t TrendChart::NewestTime() const {
    return data_ && data_->Size() > 0 ? data_->Time(data_->End() - 1) : 0;
}

void TrendChart::SetLanes(std::vector<TrendLane> lanes) {
    lanes_ = std::move(lanes);
    Invalidate();
}

void TrendChart::SetMarkers(std::vector<TrendMarker> markers) {
    markers_ = std::move(markers);
    Invalidate();
}

QString TrendChart::MarkerAt(double x) const {
    const double reach = MarkerReach * std::max(1.0, detail::PanelScale(*this));
    QString text;
    for (const TrendMarker &m : markers_)
        if (std::abs(XAt(m.time) - x) <= reach) text += (text.isEmpty() ? "" : "\n") + m.text;
    return text;
}

// The times of the first and the last row, widened around their middle to
// the shortest span.
TrendChart::Span TrendChart::Extent() const {
    Span extent;
    if (data_ && data_->Size() > 0)
        extent = {data_->Time(data_->First()), data_->Time(data_->End() - 1)};
    const int64_t missing = MinimumSpan - (extent.to - extent.from);
    if (missing > 0) extent = {extent.from - missing / 2, extent.to + (missing + 1) / 2};
    return extent;
}

// No shorter than the shortest span, no longer than the rows' times, and
// within them.
TrendChart::Span TrendChart::Fitted(Span span) const {
    const Span extent = Extent();
    const int64_t width = std::clamp(span.to - span.from, MinimumSpan, extent.to - extent.from);
    const int64_t from = std::clamp(span.from, extent.from, extent.to - width);
    return {from, from + width};
}

void TrendChart::SetView(Span span) {
    span_ = Fitted(span);
    showsAll_ = span_ == Extent();
    Invalidate();
}

void TrendChart::ShowAll() {
    span_ = Extent();
    lastTime_ = NewestTime();
    showsAll_ = true;
    Invalidate();
}

// A change the operator made: the control's callback hears of it.
void TrendChart::OperatorView(Span span) {
    const Span before = span_;
    SetView(span);
    if (span_ != before) detail::RaiseWidgetEvent(this, EventValueChanged);
}

// Below the strip where the markers stand.
QRect TrendChart::PlotArea() const {
    return detail::PlotArea(*this).adjusted(0, detail::MarkerStrip(*this), 0, 0);
}

// The lanes share the plot area's height by their weights, in their order.
QRect TrendChart::LaneArea(int lane) const {
    if (lane < 0 || lane >= static_cast<int>(lanes_.size())) return {};
    const QRect area = PlotArea();
    const int gap = qRound(LaneGap * detail::PanelScale(*this));
    const double total =
        std::accumulate(lanes_.begin(), lanes_.end(), 0.0,
                        [](double sum, const TrendLane &l) { return sum + l.weight; });
    const double perWeight = (area.height() - gap * (double(lanes_.size()) - 1)) / total;
    double above = 0;
    for (int i = 0; i < lane; ++i)
        above += lanes_[i].weight * perWeight + gap;
    const int top = area.top() + qRound(above);
    const int bottom = area.top() + qRound(above + lanes_[lane].weight * perWeight);
    return QRect(area.left(), top, area.width(), bottom - top);
}

double TrendChart::TimeAt(double x) const {
    const QRect area = PlotArea();
    return span_.from + (x - area.left()) * double(span_.to - span_.from) / area.width();
}

double TrendChart::XAt(int64_t time) const {
    const QRect area = PlotArea();
    return area.left() + double(time - span_.from) * area.width() / double(span_.to - span_.from);
}

void TrendChart::Invalidate() {
    cacheValid_ = false;
    update();
}

// Lanes, time axis and values go into a pixmap made for the screen's pixels,
// redrawn only when the rows, the view, the lanes or the size change.
void TrendChart::Render() {
    const qreal ratio = devicePixelRatioF();
    if (cache_.size() != size() * ratio || cache_.devicePixelRatio() != ratio) {
        cache_ = QPixmap(size() * ratio);
        cache_.setDevicePixelRatio(ratio);
    }
    QPainter p(&cache_);
    p.setFont(font()); // a painter on a pixmap starts with the application's font
    p.fillRect(rect(), palette().window());
    std::vector<QRect> areas;
    for (int lane = 0; lane < static_cast<int>(lanes_.size()); ++lane)
        areas.push_back(LaneArea(lane));
    for (const QRect &area : areas)
        p.fillRect(area, Qt::white);
    detail::PaintTimeAxis(p, *this, areas, span_);
    cacheValid_ = true;
    if (!data_ || areas.empty()) return;
    detail::ColumnCache columns(span_, std::max(1, qRound(PlotArea().width() * ratio)));
    for (size_t lane = 0; lane < lanes_.size(); ++lane)
        detail::PaintLane(p, *this, lanes_[lane], areas[lane], span_, columns);
    detail::PaintMarkers(p, *this, markers_, areas, span_);
}

// Title lines too long for the width wrap at their blanks. For another
// size the chart takes that size while it draws the image, and its own again
// before anything is painted on the screen.
QImage TrendChart::Image(const QStringList &title, QSize pixels) {
    const qreal ratio = devicePixelRatioF();
    const int width = pixels.isEmpty() ? this->width() : qRound(pixels.width() / ratio);
    const QFontMetrics fm = fontMetrics();
    const int pad = qRound(6 * detail::PanelScale(*this));
    const QRect room(pad, 0, width - 2 * pad, INT_MAX / 2);
    std::vector<QRect> lines;
    int top = pad;
    for (const QString &line : title) {
        lines.push_back(fm.boundingRect(room, Qt::TextWordWrap, line).translated(0, top));
        top = lines.back().bottom() + 1;
    }
    top += pad;
    const QSize onScreen = size();
    if (!pixels.isEmpty()) resize(width, std::max(1, qRound(pixels.height() / ratio) - top));
    QImage image(pixels.isEmpty() ? QSize(width, height() + top) * ratio : pixels,
                 QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    QPainter p(&image);
    p.fillRect(QRect(QPoint(0, 0), image.deviceIndependentSize().toSize()), palette().window());
    p.setPen(palette().windowText().color());
    p.setFont(font());
    for (int line = 0; line < title.size(); ++line)
        p.drawText(lines[line], Qt::TextWordWrap, title[line]);
    if (!cacheValid_ || cache_.devicePixelRatio() != ratio || cache_.size() != size() * ratio)
        Render();
    p.drawPixmap(0, top, cache_);
    if (size() != onScreen) resize(onScreen);
    return image;
}

void TrendChart::paintEvent(QPaintEvent *) {
    if (!cacheValid_ || cache_.devicePixelRatio() != devicePixelRatioF()) Render();
    QPainter p(this);
    p.drawPixmap(0, 0, cache_);
}

void TrendChart::resizeEvent(QResizeEvent *) {
    Invalidate();
}

void TrendChart::changeEvent(QEvent *event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange) Invalidate();
    QWidget::changeEvent(event);
}

// Zooms around the time under the pointer, which stays where it is.
void TrendChart::wheelEvent(QWheelEvent *event) {
    const double notches = event->angleDelta().y() / 120.0;
    if (notches == 0 || !data_) return event->ignore();
    const double factor = std::pow(ZoomPerNotch, notches);
    const double at = TimeAt(event->position().x());
    OperatorView({static_cast<int64_t>(std::llround(at - (at - span_.from) * factor)),
                  static_cast<int64_t>(std::llround(at + (span_.to - at) * factor))});
    event->accept();
}

void TrendChart::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    dragX_ = event->position().x();
    dragSpan_ = span_;
    setCursor(Qt::ClosedHandCursor);
}

void TrendChart::mouseMoveEvent(QMouseEvent *event) {
    if (dragX_ < 0 || !(event->buttons() & Qt::LeftButton)) {
        const QString marker = MarkerAt(event->position().x());
        if (marker.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(event->globalPosition().toPoint(), marker, this);
        return QWidget::mouseMoveEvent(event);
    }
    const double perPixel = double(dragSpan_.to - dragSpan_.from) / std::max(PlotArea().width(), 1);
    const auto shift =
        static_cast<int64_t>(std::llround((dragX_ - event->position().x()) * perPixel));
    OperatorView({dragSpan_.from + shift, dragSpan_.to + shift});
}

void TrendChart::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    dragX_ = -1;
    setCursor(Qt::OpenHandCursor);
}

void TrendChart::mouseDoubleClickEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseDoubleClickEvent(event);
    const Span before = span_;
    ShowAll();
    if (span_ != before) detail::RaiseWidgetEvent(this, EventValueChanged);
}

} // namespace varnik::rte

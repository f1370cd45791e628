#include "rte/trend_chart.h"

#include "rte/registry.h"
#include "rte/scaling.h"
#include "rte/trend_paint.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>

namespace varnik::rte {

namespace {

constexpr double ZoomPerNotch = 0.8; // the span shrinks to this share per wheel notch
constexpr int LaneGap = 8;           // pixels at full size between two lanes

} // namespace

TrendChart::TrendChart(QWidget *parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::OpenHandCursor);
}

void TrendChart::SetData(std::shared_ptr<const TrendData> data) {
    data_ = std::move(data);
    lanes_.resize(data_ ? static_cast<size_t>(data_->Lanes()) : 0);
    for (Lane &lane : lanes_) {
        lane.guides = {NAN, NAN, NAN};
        lane.marks.clear();
    }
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

void TrendChart::SetLane(int lane, const QString &name, int color) {
    lanes_[lane].name = name;
    lanes_[lane].color = color;
    Invalidate();
}

void TrendChart::SetLaneVisible(int lane, bool visible) {
    lanes_[lane].visible = visible;
    Invalidate();
}

bool TrendChart::LaneVisible(int lane) const {
    return lanes_[lane].visible;
}

void TrendChart::SetGuides(int lane, Guides guides) {
    lanes_[lane].guides = guides;
    Invalidate();
}

void TrendChart::SetMarks(int lane, std::vector<int64_t> rows) {
    lanes_[lane].marks = std::move(rows);
    Invalidate();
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

std::vector<int> TrendChart::ShownLanes() const {
    std::vector<int> shown;
    for (int lane = 0; lane < static_cast<int>(lanes_.size()); ++lane)
        if (lanes_[lane].visible) shown.push_back(lane);
    return shown;
}

QRect TrendChart::PlotArea() const {
    return detail::PlotArea(*this);
}

// The shown lanes share the plot area's height, in the order of their numbers.
QRect TrendChart::LaneArea(int lane) const {
    const std::vector<int> shown = ShownLanes();
    const auto at = std::find(shown.begin(), shown.end(), lane);
    if (at == shown.end()) return {};
    const QRect area = PlotArea();
    const int n = static_cast<int>(shown.size()), index = static_cast<int>(at - shown.begin());
    const int gap = qRound(LaneGap * detail::PanelScale(*this));
    const double height = (area.height() - gap * (n - 1)) / double(n);
    const int top = area.top() + qRound(index * (height + gap));
    const int bottom = area.top() + qRound(index * (height + gap) + height);
    return QRect(area.left(), top, area.width(), bottom - top);
}

double TrendChart::TimeAt(double x) const {
    const QRect area = PlotArea();
    return span_.from + (x - area.left()) * double(span_.to - span_.from) / area.width();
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
    for (int lane : ShownLanes())
        areas.push_back(LaneArea(lane));
    for (const QRect &area : areas)
        p.fillRect(area, Qt::white);
    detail::PaintTimeAxis(p, *this, areas, span_);
    cacheValid_ = true;
    if (!data_ || areas.empty()) return;
    const int columns = std::max(1, qRound(PlotArea().width() * ratio));
    const std::vector<int64_t> bounds = detail::ColumnRows(*data_, span_, columns);
    for (int lane : ShownLanes()) {
        const Lane &l = lanes_[lane];
        detail::PaintLane(p, *this, *data_, lane,
                          {l.name, l.color, l.guides, &l.marks, LaneArea(lane)}, span_, bounds);
    }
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
    if (dragX_ < 0 || !(event->buttons() & Qt::LeftButton)) return QWidget::mouseMoveEvent(event);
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

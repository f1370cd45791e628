#include "rte/strip_chart.h"

#include "rte/registry.h"

#include <QEvent>
#include <QPainter>

namespace varnik::rte {

using detail::AxisMap;

namespace {

struct TraceStyle {
    int color;
    bool dashed;
};

// RED, GREEN, BLUE, INT, C-No, upper limit, lower limit.
constexpr std::array<TraceStyle, StripChart::Traces> Styles{{
    {0xFF0000, false},
    {0x00A000, false},
    {0x0000FF, false},
    {0x404040, false},
    {0x008080, false},
    {0xFF8000, true},
    {0xFF8000, true},
}};

} // namespace

StripChart::StripChart(QWidget *parent) : QWidget(parent) {
    visible_.fill(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void StripChart::Append(const double *values, int n, int start, int skip) {
    // 64-bit steps: a huge skip must end the loop, not overflow it.
    for (int64_t i = start; i + Traces <= n; i += int64_t{Traces} + skip)
        for (int t = 0; t < Traces; ++t)
            points_[t].push_back(values[i + t]);
    Trim();
    update();
}

bool StripChart::SetPointsPerScreen(int points) {
    if (points < 2) return false;
    pointsPerScreen_ = points;
    Trim();
    update();
    return true;
}

void StripChart::SetTraceVisible(int trace, bool visible) {
    visible_[trace - 1] = visible;
    update();
}

void StripChart::Trim() {
    for (auto &trace : points_)
        if (trace.size() > static_cast<size_t>(pointsPerScreen_))
            trace.erase(trace.begin(), trace.end() - pointsPerScreen_);
}

// X counts point slots: slot 0 at the left edge, the last slot at the right.
AxisMap StripChart::Map() const {
    return AxisMap(detail::PlotArea(*this), {0.0, pointsPerScreen_ - 1.0}, {0.0, 4095.0});
}

void StripChart::DrawTrace(QPainter &p, const AxisMap &map, int trace) const {
    const std::vector<double> &points = points_[trace];
    const int first = pointsPerScreen_ - static_cast<int>(points.size());
    QPolygonF line(static_cast<qsizetype>(points.size()));
    for (size_t i = 0; i < points.size(); ++i)
        line[i] = map.ToPixel(first + i, points[i]);
    QPen pen(detail::ToQColor(Styles[trace].color), detail::LineWidth(*this));
    if (Styles[trace].dashed) pen.setDashPattern({6, 4}); // long dashes, clear gaps
    p.setPen(pen);
    p.drawPolyline(line);
}

void StripChart::paintEvent(QPaintEvent *) {
    const AxisMap map = Map();
    if (frameCache_.deviceIndependentSize().toSize() != size() ||
        frameCache_.devicePixelRatio() != devicePixelRatioF()) {
        frameCache_ = QPixmap(size() * devicePixelRatioF());
        frameCache_.setDevicePixelRatio(devicePixelRatioF());
        QPainter frame(&frameCache_);
        detail::DrawFrame(frame, *this, map, false);
    }
    QPainter p(this);
    p.drawPixmap(0, 0, frameCache_);
    p.setClipRect(map.Area());
    for (int t = 0; t < Traces; ++t)
        if (visible_[t]) DrawTrace(p, map, t);
}

void StripChart::resizeEvent(QResizeEvent *) {
    frameCache_ = QPixmap();
}

void StripChart::changeEvent(QEvent *event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange)
        frameCache_ = QPixmap();
    QWidget::changeEvent(event);
}

} // namespace varnik::rte

/*
 * Keeps the newest points of each trace and paints them over a cached picture of the frame. Append
 * adds points and lets Trim drop the oldest, then asks for a repaint. Painting takes its geometry
 * from Laid, which computes it once and keeps it until Invalidate. A change that moves the plot
 * area or alters its labels must therefore call Invalidate before update, or the old frame stays
 * on screen.
 */
#include "rte/strip_chart.h"

#include "rte/registry.h"
#include "rte/scaling.h"

#include <QEvent>
#include <QPainter>
#include <cmath>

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

const QColor BandColor(0xF0, 0xF0, 0xF0);
constexpr int BandGap = 6; // pixels at full size between the band and the plot area

} // namespace

StripChart::StripChart(QWidget *parent) : QWidget(parent) {
    // The array has no initial value of its own, so the traces are made visible here.
    visible_.fill(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// An incomplete last group is left out. With n 20, start 0 and skip 3, groups begin at 0 and 10;
// the next would begin at 20 and ends the loop.
void StripChart::Append(const double *values, int n, int start, int skip) {
    // 64-bit steps: a huge skip must end the loop, not overflow it.
    for (int64_t i = start; i + Traces <= n; i += int64_t{Traces} + skip)
        for (int t = 0; t < Traces; ++t)
            points_[t].push_back(values[i + t]);
    Trim();
    update();
}

bool StripChart::SetPointsPerScreen(int points) {
    // Map spans slots 0 to points - 1, so a single point would leave an X range of no width.
    if (points < 2) return false;
    if (points == pointsPerScreen_) return true; // set again every cycle
    pointsPerScreen_ = points;
    // A smaller number drops the oldest points for good; raising it again does not bring them
    // back.
    Trim();
    update();
    return true;
}

void StripChart::SetTraceVisible(int trace, bool visible) {
    visible_[trace - 1] = visible;
    update();
}

bool StripChart::SetYRange(double min, double max) {
    if (!std::isfinite(min) || !std::isfinite(max) || !(min < max)) return false;
    yRange_ = {min, max};
    Invalidate();
    update();
    return true;
}

void StripChart::SetTopBand(const QString &label) {
    topBand_ = label;
    Invalidate();
    update();
}

void StripChart::Trim() {
    for (auto &trace : points_)
        if (trace.size() > static_cast<size_t>(pointsPerScreen_))
            trace.erase(trace.begin(), trace.end() - pointsPerScreen_);
}

// The reference points into layout_ and holds only until the next Invalidate.
const StripChart::Layout &StripChart::Laid() const {
    if (layout_) return *layout_;
    Layout l;
    const double scale = detail::PanelScale(*this);
    l.area = detail::PlotArea(*this);
    if (!topBand_.isEmpty()) {
        // The band is cut from the top of the plot area. With the area's top at 10, a font height
        // of 16 and scale 1, the band covers rows 10 to 29 and the area then starts at 35.
        l.band = QRect(l.area.left(), l.area.top(), l.area.width(),
                       fontMetrics().height() + qRound(4 * scale));
        l.area.setTop(l.band.bottom() + qRound(BandGap * scale));
    }
    l.lineWidth = detail::LineWidth(*this);
    return *(layout_ = l);
}

void StripChart::Invalidate() {
    layout_.reset();
    frameCache_ = QPixmap();
}

// X counts point slots: slot 0 at the left edge, the last slot at the right.
AxisMap StripChart::Map() const {
    return AxisMap(Laid().area, {0.0, pointsPerScreen_ - 1.0}, yRange_);
}

QRect StripChart::BandArea() const {
    return Laid().band;
}

// Framed and labelled like the plot area below it.
void StripChart::DrawBand(QPainter &p) const {
    const QRect band = BandArea();
    p.fillRect(band, BandColor);
    const QPen pen(palette().windowText().color(), Laid().lineWidth);
    // Moving the outline out by half the pen's width keeps the stroke outside the filled band.
    const double half = pen.widthF() / 2;
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(band).adjusted(-half, -half, half, half));
    const QFontMetrics fm = fontMetrics();
    const int gap = qRound(6 * detail::PanelScale(*this));
    p.drawText(band.left() - gap - fm.horizontalAdvance(topBand_),
               band.center().y() + fm.ascent() / 2 - 1, topBand_);
}

void StripChart::DrawTrace(QPainter &p, const AxisMap &map, int trace) const {
    const std::vector<double> &points = points_[trace];
    // A trace that is not yet full is set against the right edge: 30 points of 100 take slots 70
    // to 99. Trim keeps this from going negative.
    const int first = pointsPerScreen_ - static_cast<int>(points.size());
    const bool banded = !topBand_.isEmpty();
    const double bandY = Laid().band.center().y();
    QPolygonF line(static_cast<qsizetype>(points.size()));
    for (size_t i = 0; i < points.size(); ++i) {
        line[i] = map.ToPixel(first + i, points[i]);
        // Every value above the range lies at the same height, the middle of the band, however
        // large it is.
        if (banded && points[i] > yRange_.max) line[i].setY(bandY);
    }
    QPen pen(detail::ToQColor(Styles[trace].color), Laid().lineWidth);
    if (Styles[trace].dashed) pen.setDashPattern({6, 4}); // long dashes, clear gaps
    p.setPen(pen);
    p.drawPolyline(line);
}

void StripChart::paintEvent(QPaintEvent *) {
    const AxisMap map = Map();
    // The cache is also made anew when the window moves to a screen of another pixel ratio. An
    // emptied pixmap has size 0 and so fails this test too.
    if (frameCache_.deviceIndependentSize().toSize() != size() ||
        frameCache_.devicePixelRatio() != devicePixelRatioF()) {
        frameCache_ = QPixmap(size() * devicePixelRatioF());
        frameCache_.setDevicePixelRatio(devicePixelRatioF());
        QPainter frame(&frameCache_);
        detail::DrawFrame(frame, *this, map, false);
        if (!topBand_.isEmpty()) DrawBand(frame);
    }
    QPainter p(this);
    p.drawPixmap(0, 0, frameCache_);
    // Values outside the Y range would otherwise be drawn across the labels and the margin.
    p.setClipRect(map.Area().united(BandArea()));
    for (int t = 0; t < Traces; ++t)
        if (visible_[t]) DrawTrace(p, map, t);
}

void StripChart::resizeEvent(QResizeEvent *) {
    Invalidate();
}

void StripChart::changeEvent(QEvent *event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange) Invalidate();
    QWidget::changeEvent(event);
}

} // namespace varnik::rte

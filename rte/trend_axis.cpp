// Drawing the trend chart's time axis, and the markers of events above the
// lanes.
#include "rte/registry.h"
#include "rte/scaling.h"
#include "rte/trend_paint.h"

#include <QWidget>
#include <chrono>

namespace varnik::rte::detail {

namespace {

constexpr int64_t Second = 1000, Minute = 60 * Second, Hour = 60 * Minute, Day = 24 * Hour;
// Must stay in ascending order: PaintTimeAxis takes the first step that is long enough, and the
// last one when none is.
constexpr int64_t TimeSteps[] = {1,           2,          5,           10,          20,
                                 50,          100,        200,         500,         Second,
                                 2 * Second,  5 * Second, 10 * Second, 15 * Second, 30 * Second,
                                 Minute,      2 * Minute, 5 * Minute,  10 * Minute, 15 * Minute,
                                 30 * Minute, Hour,       2 * Hour,    3 * Hour,    6 * Hour,
                                 12 * Hour,   Day,        2 * Day,     7 * Day,     28 * Day};
constexpr int MarkerHeight = 10; // pixels at full size

} // namespace

// TrendChart::PlotArea keeps this height free above the lanes and PaintMarkers draws its flags in
// it, so both must take it from here.
int MarkerStrip(const QWidget &widget) {
    return qRound(MarkerHeight * PanelScale(widget));
}

// The time is read as local time already, with no zone conversion. The step sets the detail: 30
// seconds gives "14:05:30", 500 ms gives "14:05:30.500", and a day gives month and day only.
QString TimeLabel(int64_t time, int64_t step) {
    using namespace std::chrono;
    const local_time<milliseconds> t{milliseconds{time}};
    // floor rounds towards the past, so the time of day is never negative, even for times before
    // 1970.
    const local_days day = floor<days>(t);
    const hh_mm_ss clock{t - day};
    const year_month_day date{day};
    const auto two = [](long v) { return QString::number(v).rightJustified(2, '0'); };
    // With steps of a minute or more, midnight shows the date instead of 00:00, which marks where
    // a new day starts.
    if (step >= Day || (t == day && step >= Minute))
        return two(unsigned(date.month())) + '-' + two(unsigned(date.day()));
    QString text = two(clock.hours().count()) + ':' + two(clock.minutes().count());
    if (step < Minute) text += ':' + two(clock.seconds().count());
    if (step < Second)
        text += '.' + QString::number(clock.subseconds().count()).rightJustified(3, '0');
    return text;
}

void PaintTimeAxis(QPainter &p, const QWidget &widget, const std::vector<QRect> &lanes,
                   TrendChart::Span span) {
    if (lanes.empty()) return;
    const double scale = PanelScale(widget);
    const QFontMetrics fm = widget.fontMetrics();
    const QRect bottom = lanes.back();
    const int room = fm.horizontalAdvance(QStringLiteral("00:00:00.000")) + qRound(24 * scale);
    // The milliseconds that one label's room covers. An hour over 1000 pixels with a room of 100
    // wants 360000 ms; 5 minutes is too short, so the step becomes 10 minutes.
    const int64_t wanted = (span.to - span.from) * room / std::max(bottom.width(), 1);
    int64_t step = TimeSteps[std::size(TimeSteps) - 1];
    for (int64_t s : TimeSteps)
        if (s >= wanted) {
            step = s;
            break;
        }
    const LaneMap map{bottom, span, {}};
    const QPen grid(GridColor, LineWidth(widget));
    const QPen text(widget.palette().windowText().color(), LineWidth(widget));
    const int tick = qRound(4 * scale);
    // Ticks stand on multiples of the step, so they keep their times while the view pans. From 7
    // with step 5 the division gives 5, which lies before the view, and the next line moves it to
    // 10.
    int64_t first = span.from / step * step;
    if (first < span.from) first += step;
    for (int64_t t = first; t <= span.to; t += step) {
        const int px = qRound(map.X(double(t)));
        p.setPen(grid);
        // Drawn lane by lane so that the gaps between lanes stay free of grid lines.
        for (const QRect &lane : lanes)
            p.drawLine(px, lane.top(), px, lane.bottom());
        p.setPen(text);
        p.drawLine(px, bottom.bottom() + 1, px, bottom.bottom() + tick);
        const QString label = TimeLabel(t, step);
        p.drawText(px - fm.horizontalAdvance(label) / 2, bottom.bottom() + tick + 1 + fm.ascent(),
                   label);
    }
}

void PaintMarkers(QPainter &p, const QWidget &widget, const std::vector<TrendMarker> &markers,
                  const std::vector<QRect> &lanes, TrendChart::Span span) {
    if (lanes.empty()) return;
    const LaneMap map{lanes.front(), span, {}};
    const int strip = MarkerStrip(widget);
    const double half = strip * 0.45;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    for (const TrendMarker &m : markers) {
        const double x = map.X(double(m.time));
        // QRect::right() is the last pixel inside, one less than left plus width; the extra 1
        // admits a marker on the view's right edge.
        if (x < map.area.left() || x > map.area.right() + 1) continue;
        const QColor color = ToQColor(m.color);
        QPen dotted(color, LineWidth(widget));
        dotted.setStyle(Qt::DotLine);
        p.setPen(dotted);
        p.drawLine(QPointF(x, lanes.front().top()), QPointF(x, lanes.back().bottom()));
        const double tip = lanes.front().top() - 1;
        // A triangle pointing down, its tip just above the first lane. With a strip of 10 it
        // reaches from tip - 9 to tip and 4.5 pixels to either side.
        const QPointF flag[] = {{x - half, tip - strip + 1}, {x + half, tip - strip + 1}, {x, tip}};
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawPolygon(flag, 3);
    }
    p.restore();
}

} // namespace varnik::rte::detail

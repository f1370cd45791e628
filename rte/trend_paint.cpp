// Drawing the trend chart. Every column of device pixels shows the lowest and
// the highest value of its rows, read from the data's blocks; where there are
// fewer rows than columns, the rows are joined by lines instead.
#include "rte/trend_paint.h"

#include "rte/registry.h"
#include "rte/scaling.h"

#include <QWidget>
#include <chrono>
#include <cmath>

namespace varnik::rte::detail {

namespace {

constexpr int64_t Second = 1000, Minute = 60 * Second, Hour = 60 * Minute, Day = 24 * Hour;
constexpr int64_t TimeSteps[] = {1,           2,          5,           10,          20,
                                 50,          100,        200,         500,         Second,
                                 2 * Second,  5 * Second, 10 * Second, 15 * Second, 30 * Second,
                                 Minute,      2 * Minute, 5 * Minute,  10 * Minute, 15 * Minute,
                                 30 * Minute, Hour,       2 * Hour,    3 * Hour,    6 * Hour,
                                 12 * Hour,   Day,        2 * Day,     7 * Day,     28 * Day};
const QColor LimitColor(0xFF, 0x80, 0x00);
const QColor CentreColor(0x80, 0x80, 0x80);
const QColor BeyondColor(0xE0, 0x00, 0x00);
const QColor MarkColor(0xFF, 0x80, 0x00);
constexpr double Margin = 0.08; // of the value range, above and below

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

// The rows' values and the guides, with a margin; never an empty range.
AxisRange ValueRange(const TrendData &data, int lane, const TrendLaneLook &look,
                     const std::vector<int64_t> &bounds) {
    const TrendData::Summary s = data.Summarize(lane, bounds.front(), bounds.back());
    double min = s.count ? s.min : INFINITY, max = s.count ? s.max : -INFINITY;
    for (double g : {look.guides.low, look.guides.centre, look.guides.high})
        if (std::isfinite(g)) min = std::min(min, g), max = std::max(max, g);
    if (!(min <= max)) min = 0, max = 1;
    const double margin = max > min ? (max - min) * Margin : std::max(1.0, std::abs(max) * 0.01);
    return {min - margin, max + margin};
}

void PaintFrame(QPainter &p, const QWidget &widget, const LaneMap &map) {
    const double scale = PanelScale(widget);
    const QFontMetrics fm = widget.fontMetrics();
    const int tick = qRound(4 * scale), gap = qRound(2 * scale);
    const int count = std::max(qRound(map.area.height() / (28 * scale)), 2);
    const QPen grid(GridColor, LineWidth(widget));
    const QPen text(widget.palette().windowText().color(), LineWidth(widget));
    ForEachTick(map.values, count, [&](double v, const QString &label) {
        const int py = qRound(map.Y(v));
        if (py < map.area.top() || py > map.area.bottom()) return;
        p.setPen(grid);
        p.drawLine(map.area.left(), py, map.area.right(), py);
        p.setPen(text);
        p.drawLine(map.area.left() - tick, py, map.area.left() - 1, py);
        // A label at the lane's edge would run into the next lane's.
        if (py - fm.ascent() / 2 < map.area.top() || py + fm.ascent() / 2 > map.area.bottom())
            return;
        p.drawText(map.area.left() - tick - gap - fm.horizontalAdvance(label),
                   py + fm.ascent() / 2 - 1, label);
    });
}

void PaintName(QPainter &p, const QWidget &widget, const TrendLaneLook &look) {
    QFont bold = widget.font();
    bold.setBold(true);
    p.setFont(bold);
    const QFontMetrics fm(bold);
    const int pad = qRound(3 * PanelScale(widget));
    const QRect box(look.area.left() + 1, look.area.top() + 1,
                    fm.horizontalAdvance(look.name) + 2 * pad, fm.height());
    p.fillRect(box, QColor(255, 255, 255, 210));
    p.setPen(ToQColor(look.color));
    p.drawText(box.left() + pad, box.top() + fm.ascent(), look.name);
    p.setFont(widget.font());
}

void PaintGuides(QPainter &p, const QWidget &widget, const LaneMap &map,
                 const TrendChart::Guides &g) {
    const double width = LineWidth(widget);
    QPen limit(LimitColor, width);
    limit.setDashPattern({6, 4});
    for (double v : {g.low, g.high}) {
        if (!std::isfinite(v)) continue;
        p.setPen(limit);
        p.drawLine(QPointF(map.area.left(), map.Y(v)), QPointF(map.area.right() + 1, map.Y(v)));
    }
    if (std::isfinite(g.centre)) {
        p.setPen(QPen(CentreColor, width));
        p.drawLine(QPointF(map.area.left(), map.Y(g.centre)),
                   QPointF(map.area.right() + 1, map.Y(g.centre)));
    }
}

bool Beyond(double v, const TrendChart::Guides &g) {
    return v < g.low || v > g.high; // false against NaN
}

// Whether a line joins the row to the one before: not across a pause in
// time, nor where a new run of rows begins.
bool JoinsRowBefore(const TrendData &data, int64_t row) {
    return row > data.First() && data.Time(row) - data.Time(row - 1) <= TrendChart::GapSpan &&
           !data.StartsRun(row);
}

// Many rows to a column: one vertical line from the lowest to the highest
// value, reaching back to the row before so that the columns join up.
void PaintColumns(QPainter &p, const TrendData &data, int lane, const TrendLaneLook &look,
                  const LaneMap &map, const std::vector<int64_t> &bounds,
                  std::vector<QRectF> *beyond) {
    std::vector<QLineF> lines;
    lines.reserve(bounds.size());
    const double pixel = map.area.width() / double(bounds.size() - 1);
    for (size_t c = 0; c + 1 < bounds.size(); ++c) {
        const int64_t from = bounds[c], to = bounds[c + 1];
        if (from == to) continue;
        const auto [min, max] = data.Range(lane, from, to);
        double low = min, high = max;
        if (JoinsRowBefore(data, from)) {
            low = std::min<double>(low, data.Value(lane, from - 1));
            high = std::max<double>(high, data.Value(lane, from - 1));
        }
        const double x = map.area.left() + (c + 0.5) * pixel;
        lines.emplace_back(x, map.Y(high), x, map.Y(low) + pixel);
        for (double v : {double(min), double(max)})
            if (Beyond(v, look.guides)) beyond->emplace_back(x, map.Y(v), 0, 0);
    }
    p.drawLines(lines.data(), static_cast<int>(lines.size()));
}

// Few rows: lines from row to row, broken where rows lie far apart in time,
// and a dot for a row alone. The rows just outside the span join the edges.
void PaintRows(QPainter &p, const TrendData &data, int lane, const TrendLaneLook &look,
               const LaneMap &map, int64_t from, int64_t to, std::vector<QRectF> *beyond) {
    from = std::max(data.First(), from - 1);
    to = std::min(data.End(), to + 1);
    QPolygonF line;
    const auto flush = [&] {
        if (line.size() == 1) p.drawPoint(line[0]);
        if (line.size() > 1) p.drawPolyline(line);
        line.clear();
    };
    for (int64_t row = from; row < to; ++row) {
        if (row > from && !JoinsRowBefore(data, row)) flush();
        const double v = data.Value(lane, row);
        const QPointF point(map.X(double(data.Time(row))), map.Y(v));
        line.append(point);
        if (Beyond(v, look.guides)) beyond->emplace_back(point, QSizeF());
    }
    flush();
}

// Small squares on the values beyond the limits, rings on the marked rows.
void PaintMarks(QPainter &p, const QWidget &widget, const TrendData &data, int lane,
                const TrendLaneLook &look, const LaneMap &map, int64_t from, int64_t to,
                const std::vector<QRectF> &beyond) {
    const double scale = std::max(1.0, PanelScale(widget));
    const double half = 1.5 * scale, ring = 4.5 * scale;
    std::vector<QRectF> squares;
    squares.reserve(beyond.size());
    for (const QRectF &b : beyond)
        squares.emplace_back(b.x() - half, b.y() - half, 2 * half, 2 * half);
    p.setPen(Qt::NoPen);
    p.setBrush(BeyondColor);
    p.drawRects(squares.data(), static_cast<int>(squares.size()));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(MarkColor, 2 * LineWidth(widget)));
    const std::vector<int64_t> &marks = *look.marks;
    double lastX = -1;
    for (auto it = std::lower_bound(marks.begin(), marks.end(), from);
         it != marks.end() && *it < to; ++it) {
        const double x = map.X(double(data.Time(*it)));
        if (x - lastX < 1) continue; // one ring a pixel is enough
        p.drawEllipse(QPointF(x, map.Y(data.Value(lane, *it))), ring, ring);
        lastX = x;
    }
}

} // namespace

void PaintLane(QPainter &p, const QWidget &widget, const TrendData &data, int lane,
               const TrendLaneLook &look, TrendChart::Span span,
               const std::vector<int64_t> &bounds) {
    const LaneMap map{look.area, span, ValueRange(data, lane, look, bounds)};
    PaintFrame(p, widget, map);
    p.save();
    p.setClipRect(look.area);
    PaintGuides(p, widget, map, look.guides);
    p.setPen(QPen(ToQColor(look.color), LineWidth(widget)));
    std::vector<QRectF> beyond;
    const int64_t from = bounds.front(), to = bounds.back();
    const size_t columns = bounds.size() - 1;
    if (to - from > static_cast<int64_t>(columns)) {
        QPen column = p.pen();
        column.setWidth(0); // one device pixel
        p.setPen(column);
        PaintColumns(p, data, lane, look, map, bounds, &beyond);
    } else {
        p.setRenderHint(QPainter::Antialiasing);
        PaintRows(p, data, lane, look, map, from, to, &beyond);
        p.setRenderHint(QPainter::Antialiasing, false);
    }
    PaintMarks(p, widget, data, lane, look, map, from, to, beyond);
    p.restore();
    PaintName(p, widget, look);
    const QPen frame(widget.palette().windowText().color(), LineWidth(widget));
    const double half = frame.widthF() / 2;
    p.setPen(frame);
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(look.area).adjusted(-half, -half, half, half));
}

std::vector<int64_t> ColumnRows(const TrendData &data, TrendChart::Span span, int columns) {
    std::vector<int64_t> bounds(static_cast<size_t>(columns) + 1);
    const double step = double(span.to - span.from) / columns;
    for (int c = 0; c < columns; ++c)
        bounds[c] = data.RowAt(span.from + static_cast<int64_t>(std::ceil(c * step)));
    bounds[columns] = data.RowAt(span.to + 1);
    return bounds;
}

QString TimeLabel(int64_t time, int64_t step) {
    using namespace std::chrono;
    const local_time<milliseconds> t{milliseconds{time}};
    const local_days day = floor<days>(t);
    const hh_mm_ss clock{t - day};
    const year_month_day date{day};
    const auto two = [](long v) { return QString::number(v).rightJustified(2, '0'); };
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
    int64_t first = span.from / step * step;
    if (first < span.from) first += step;
    for (int64_t t = first; t <= span.to; t += step) {
        const int px = qRound(map.X(double(t)));
        p.setPen(grid);
        for (const QRect &lane : lanes)
            p.drawLine(px, lane.top(), px, lane.bottom());
        p.setPen(text);
        p.drawLine(px, bottom.bottom() + 1, px, bottom.bottom() + tick);
        const QString label = TimeLabel(t, step);
        p.drawText(px - fm.horizontalAdvance(label) / 2, bottom.bottom() + tick + 1 + fm.ascent(),
                   label);
    }
}

} // namespace varnik::rte::detail

// Drawing a lane of values. Every column of device pixels shows the lowest
// and the highest value of its rows, read from the data's blocks; where
// there are fewer rows than columns, the rows are joined by lines instead.
#include "rte/trend_paint.h"

#include "rte/registry.h"
#include "rte/scaling.h"

#include <QWidget>
#include <cmath>
#include <optional>

namespace varnik::rte::detail {

namespace {

const QColor LimitColor(0xFF, 0x80, 0x00);
const QColor CentreColor(0x80, 0x80, 0x80);
const QColor BeyondColor(0xE0, 0x00, 0x00);
const QColor MarkColor(0xFF, 0x80, 0x00);
constexpr double Margin = 0.08;         // of the value range, above and below
constexpr double CompanionShade = 0.35; // of the lane's colour in the companion's, the rest white

// Where the lane's guides stand at one time.
struct GuidePoint {
    double time;
    TrendGuides guides;
};

TrendGuides GuidesAt(const TrendLane &lane, int64_t row) {
    return lane.rowGuides ? lane.rowGuides(row) : lane.guides;
}

// Each row's guides along the view: at every row when there are few, else
// at the first row of each column.
std::vector<GuidePoint> GuidePoints(const TrendLane &lane, const std::vector<int64_t> &bounds) {
    if (!lane.rowGuides) return {};
    const TrendSeries &s = lane.values;
    std::vector<GuidePoint> points;
    const auto add = [&](int64_t row) {
        points.push_back({double(s.data->Time(row) + s.shift), lane.rowGuides(row)});
    };
    if (FewRows(bounds)) {
        for (int64_t row = std::max(s.data->First(), bounds.front() - 1);
             row < std::min(s.data->End(), bounds.back() + 1); ++row)
            add(row);
    } else {
        for (size_t c = 0; c + 1 < bounds.size(); ++c)
            if (bounds[c] < bounds[c + 1]) add(bounds[c]);
    }
    return points;
}

// The values of the series and the companion in view and the guides, with a
// margin; never an empty range.
AxisRange ValueRange(const TrendLane &lane, ColumnCache &columns,
                     const std::vector<GuidePoint> &points) {
    double min = INFINITY, max = -INFINITY;
    const auto take = [&](double v) {
        if (std::isfinite(v)) min = std::min(min, v), max = std::max(max, v);
    };
    for (const TrendSeries *s : {&lane.values, &lane.companion}) {
        if (!s->data) continue;
        const std::vector<int64_t> &b = columns.Bounds(*s);
        if (b.front() == b.back()) continue;
        const auto [low, high] = s->data->Range(s->lane, b.front(), b.back());
        take(low);
        take(high);
    }
    if (!lane.rowGuides)
        for (double v : {lane.guides.low, lane.guides.centre, lane.guides.high})
            take(v);
    for (const GuidePoint &point : points)
        for (double v : {point.guides.low, point.guides.centre, point.guides.high})
            take(v);
    if (!(min <= max)) min = 0, max = 1;
    const double margin = max > min ? (max - min) * Margin : std::max(1.0, std::abs(max) * 0.01);
    return {min - margin, max + margin};
}

} // namespace

// Labels at the lane's edges are moved inside it, so that they never run
// into the next lane's; one that would then touch another is left out.
void PaintValueAxis(QPainter &p, const QWidget &widget, const LaneMap &map, const QString &unit) {
    const double scale = PanelScale(widget);
    const QFontMetrics fm = widget.fontMetrics();
    const int tick = qRound(4 * scale), gap = qRound(2 * scale);
    const int count = std::max(qRound(map.area.height() / (28 * scale)), 2);
    const QPen grid(GridColor, LineWidth(widget));
    const QPen text(widget.palette().windowText().color(), LineWidth(widget));
    std::optional<int> lastBaseline;
    ForEachTick(map.values, count, [&](double v, const QString &label) {
        const int py = qRound(map.Y(v));
        if (py < map.area.top() || py > map.area.bottom()) return;
        p.setPen(grid);
        p.drawLine(map.area.left(), py, map.area.right(), py);
        p.setPen(text);
        p.drawLine(map.area.left() - tick, py, map.area.left() - 1, py);
        const int baseline =
            std::clamp(py + fm.ascent() / 2 - 1, map.area.top() + fm.ascent(), map.area.bottom());
        if (lastBaseline && std::abs(baseline - *lastBaseline) < fm.height()) return;
        p.drawText(map.area.left() - tick - gap - fm.horizontalAdvance(label + unit), baseline,
                   label + unit);
        lastBaseline = baseline;
    });
}

namespace {

// Constant guides as straight lines; each row's own through their points,
// broken where they are missing. A run of points at one height is drawn as
// one line: limits that hardly change would otherwise be dashed point by
// point.
void PaintGuides(QPainter &p, const QWidget &widget, const LaneMap &map, const TrendLane &lane,
                 const std::vector<GuidePoint> &points) {
    const double width = LineWidth(widget);
    QPen limit(LimitColor, width);
    limit.setDashPattern({6, 4});
    const QPen centre(CentreColor, width);
    const auto line = [&](double TrendGuides::*which, const QPen &pen) {
        p.setPen(pen);
        if (!lane.rowGuides) {
            const double v = lane.guides.*which;
            if (std::isfinite(v))
                p.drawLine(QPointF(map.area.left(), map.Y(v)),
                           QPointF(map.area.right() + 1, map.Y(v)));
            return;
        }
        QPolygonF run;
        const auto flush = [&] {
            if (run.size() > 1) p.drawPolyline(run);
            run.clear();
        };
        for (const GuidePoint &point : points) {
            const double v = point.guides.*which;
            if (!std::isfinite(v)) {
                flush();
                continue;
            }
            const QPointF at(map.X(point.time), std::round(map.Y(v) * 2) / 2);
            if (run.size() >= 2 && run.back().y() == at.y() && run[run.size() - 2].y() == at.y())
                run.back() = at; // the same height: the line grows
            else
                run.append(at);
        }
        flush();
    };
    line(&TrendGuides::low, limit);
    line(&TrendGuides::high, limit);
    line(&TrendGuides::centre, centre);
}

bool Beyond(double v, const TrendGuides &g) {
    return v < g.low || v > g.high; // false against NaN
}

// Whether a line joins the series' row to the one before: not across a pause
// longer than its gap, nor where a new run of rows begins.
bool JoinsRowBefore(const TrendSeries &s, int64_t row) {
    const TrendData &data = *s.data;
    return row > data.First() && data.Time(row) - data.Time(row - 1) <= s.gap &&
           !data.StartsRun(row);
}

// Many rows to a column: one vertical line from the lowest to the highest
// value, reaching back to the row before so that the columns join up.
// `guided`, when given, is the lane whose guides mark values beyond them.
void PaintColumns(QPainter &p, const TrendSeries &s, const TrendLane *guided, const LaneMap &map,
                  const std::vector<int64_t> &bounds, std::vector<QPointF> *beyond) {
    const TrendData &data = *s.data;
    std::vector<QLineF> lines;
    lines.reserve(bounds.size());
    const double pixel = map.area.width() / double(bounds.size() - 1);
    for (size_t c = 0; c + 1 < bounds.size(); ++c) {
        const int64_t from = bounds[c], to = bounds[c + 1];
        if (from == to) continue;
        const auto [min, max] = data.Range(s.lane, from, to);
        double low = min, high = max;
        if (JoinsRowBefore(s, from)) {
            low = std::min<double>(low, data.Value(s.lane, from - 1));
            high = std::max<double>(high, data.Value(s.lane, from - 1));
        }
        const double x = map.area.left() + (c + 0.5) * pixel;
        lines.emplace_back(x, map.Y(high), x, map.Y(low) + pixel);
        if (!guided) continue;
        const TrendGuides g = GuidesAt(*guided, from);
        for (double v : {double(min), double(max)})
            if (Beyond(v, g)) beyond->emplace_back(x, map.Y(v));
    }
    p.drawLines(lines.data(), static_cast<int>(lines.size()));
}

// Few rows: lines from row to row, broken where rows lie far apart in time,
// and a dot for a row alone. The rows just outside the span join the edges.
void PaintRows(QPainter &p, const TrendSeries &s, const TrendLane *guided, const LaneMap &map,
               int64_t from, int64_t to, std::vector<QPointF> *beyond) {
    const TrendData &data = *s.data;
    from = std::max(data.First(), from - 1);
    to = std::min(data.End(), to + 1);
    QPolygonF line;
    const auto flush = [&] {
        if (line.size() == 1) p.drawPoint(line[0]);
        if (line.size() > 1) p.drawPolyline(line);
        line.clear();
    };
    for (int64_t row = from; row < to; ++row) {
        if (row > from && !JoinsRowBefore(s, row)) flush();
        const double v = data.Value(s.lane, row);
        const QPointF point(map.X(double(data.Time(row) + s.shift)), map.Y(v));
        line.append(point);
        if (guided && Beyond(v, GuidesAt(*guided, row))) beyond->push_back(point);
    }
    flush();
}

// Lines are wide and smoothed only where rows lie far enough apart to show
// it; through a point every pixel or two they are drawn one device pixel
// wide, as the columns are, which takes a tenth of the time and looks the
// same.
void PaintSeries(QPainter &p, const QWidget &widget, const TrendSeries &s, const QColor &color,
                 const TrendLane *guided, const LaneMap &map, const std::vector<int64_t> &bounds,
                 std::vector<QPointF> *beyond) {
    constexpr int64_t SmoothSpacing = 4; // columns a row at least
    const int64_t rows = bounds.back() - bounds.front(), columns = int64_t(bounds.size()) - 1;
    const bool smooth = rows * SmoothSpacing <= columns;
    p.setPen(QPen(color, smooth ? LineWidth(widget) : 0)); // 0: one device pixel
    if (rows > columns) return PaintColumns(p, s, guided, map, bounds, beyond);
    p.setRenderHint(QPainter::Antialiasing, smooth);
    PaintRows(p, s, guided, map, bounds.front(), bounds.back(), beyond);
    p.setRenderHint(QPainter::Antialiasing, false);
}

// Small squares on the values beyond the limits, rings on the marked rows.
void PaintMarks(QPainter &p, const QWidget &widget, const TrendLane &lane, const LaneMap &map,
                const std::vector<int64_t> &bounds, const std::vector<QPointF> &beyond) {
    const double scale = std::max(1.0, PanelScale(widget));
    const double half = 1.5 * scale, ring = 4.5 * scale;
    std::vector<QRectF> squares;
    squares.reserve(beyond.size());
    for (const QPointF &b : beyond)
        squares.emplace_back(b.x() - half, b.y() - half, 2 * half, 2 * half);
    p.setPen(Qt::NoPen);
    p.setBrush(BeyondColor);
    p.drawRects(squares.data(), static_cast<int>(squares.size()));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(MarkColor, 2 * LineWidth(widget)));
    const TrendSeries &s = lane.values;
    double lastX = -1;
    for (auto it = std::lower_bound(lane.rings.begin(), lane.rings.end(), bounds.front());
         it != lane.rings.end() && *it < bounds.back(); ++it) {
        const double x = map.X(double(s.data->Time(*it) + s.shift));
        if (x - lastX < ring) continue; // rings on top of each other tell no more
        p.drawEllipse(QPointF(x, map.Y(s.data->Value(s.lane, *it))), ring, ring);
        lastX = x;
    }
}

QColor Lighter(int rgb) {
    const QColor c = ToQColor(rgb);
    const auto mix = [](int v) { return qRound(v * CompanionShade + 255 * (1 - CompanionShade)); };
    return QColor(mix(c.red()), mix(c.green()), mix(c.blue()));
}

} // namespace

bool FewRows(const std::vector<int64_t> &bounds) {
    return bounds.back() - bounds.front() <= static_cast<int64_t>(bounds.size() - 1);
}

const std::vector<int64_t> &ColumnCache::Bounds(const TrendSeries &series) {
    for (const Entry &e : entries_)
        if (e.data == series.data.get() && e.shift == series.shift) return e.bounds;
    const TrendData &data = *series.data;
    std::vector<int64_t> bounds(static_cast<size_t>(columns_) + 1);
    const double step = double(span_.to - span_.from) / columns_;
    const int64_t from = span_.from - series.shift;
    for (int c = 0; c < columns_; ++c)
        bounds[c] = data.RowAt(from + static_cast<int64_t>(std::ceil(c * step)));
    bounds[columns_] = data.RowAt(span_.to - series.shift + 1);
    entries_.push_back({series.data.get(), series.shift, std::move(bounds)});
    return entries_.back().bounds;
}

void PaintLane(QPainter &p, const QWidget &widget, const TrendLane &lane, QRect area,
               TrendChart::Span span, ColumnCache &columns) {
    if (!lane.values.data) return PaintNameAndFrame(p, widget, lane, area);
    if (lane.IsShares()) return PaintShares(p, widget, lane, area, span, columns);
    const std::vector<int64_t> &bounds = columns.Bounds(lane.values);
    const std::vector<GuidePoint> points = GuidePoints(lane, bounds);
    const LaneMap map{area, span, ValueRange(lane, columns, points)};
    PaintValueAxis(p, widget, map);
    p.save();
    p.setClipRect(area);
    PaintGuides(p, widget, map, lane, points);
    if (lane.companion.data)
        PaintSeries(p, widget, lane.companion, Lighter(lane.color), nullptr, map,
                    columns.Bounds(lane.companion), nullptr);
    std::vector<QPointF> beyond;
    PaintSeries(p, widget, lane.values, ToQColor(lane.color), lane.markBeyond ? &lane : nullptr,
                map, bounds, &beyond);
    PaintMarks(p, widget, lane, map, bounds, beyond);
    p.restore();
    PaintNameAndFrame(p, widget, lane, area);
}

void PaintNameAndFrame(QPainter &p, const QWidget &widget, const TrendLane &lane, QRect area) {
    QFont bold = widget.font();
    bold.setBold(true);
    p.setFont(bold);
    const QFontMetrics fm(bold);
    const int pad = qRound(3 * PanelScale(widget));
    const QRect box(area.left() + 1, area.top() + 1, fm.horizontalAdvance(lane.name) + 2 * pad,
                    std::min(fm.height(), area.height() - 2));
    p.fillRect(box, QColor(255, 255, 255, 210));
    p.setPen(ToQColor(lane.color));
    p.drawText(box.left() + pad, box.top() + fm.ascent(), lane.name);
    p.setFont(widget.font());
    const QPen frame(widget.palette().windowText().color(), LineWidth(widget));
    const double half = frame.widthF() / 2;
    p.setPen(frame);
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(area).adjusted(-half, -half, half, half));
}

} // namespace varnik::rte::detail

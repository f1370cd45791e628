// Drawing a share lane: for each bin of rows, the share of every code among
// its rows, stacked from 0 % at the bottom to 100 % at the top. Bins
// narrower than a column of pixels are drawn together as one.
#include "rte/registry.h"
#include "rte/scaling.h"
#include "rte/trend_paint.h"

#include <QWidget>

namespace varnik::rte::detail {

namespace {

// Adds up the codes of bins and draws them: a bar for each bin, or for all
// the bins that start in one column of device pixels.
class ShareBars {
  public:
    ShareBars(QPainter &p, const TrendLane &lane, const LaneMap &map, double ratio)
        : p_(p), lane_(lane), map_(map), ratio_(ratio), category_(65536, lane.shareColors.size()),
          counts_(lane.shareColors.size() + 1, 0) {
        for (size_t i = 0; i < lane.shareColors.size(); ++i)
            category_[static_cast<uint16_t>(lane.shareColors[i].first)] = static_cast<uint8_t>(i);
    }
    ~ShareBars() { Flush(); }

    // Rows [from, to) of the codes stand for the times [start, stop).
    void Bin(int64_t from, int64_t to, int64_t start, int64_t stop) {
        if (from >= to) return;
        const double x0 = map_.X(double(start)), x1 = map_.X(double(stop));
        if (total_ > 0 && std::floor(x0 * ratio_) > std::floor(left_ * ratio_)) Flush();
        if (total_ == 0) left_ = x0;
        right_ = std::max(right_, x1);
        const TrendSeries &s = lane_.values;
        s.data->ForEachValue(s.lane, from, to, [this](float code) {
            ++counts_[category_[static_cast<uint16_t>(code)]];
        });
        total_ += to - from;
    }

  private:
    void Flush() {
        if (total_ == 0) return;
        const double width = std::max(right_ - left_, 1 / ratio_);
        double below = 0;
        for (size_t i = 0; i < counts_.size(); ++i) {
            if (counts_[i] == 0) continue;
            const double share = double(counts_[i]) / double(total_);
            const int color =
                i < lane_.shareColors.size() ? lane_.shareColors[i].second : lane_.otherColor;
            const double top = map_.Y(100 * (below + share)), bottom = map_.Y(100 * below);
            p_.fillRect(QRectF(left_, top, width, bottom - top), ToQColor(color));
            below += share;
            counts_[i] = 0;
        }
        total_ = 0;
        left_ = right_ = -INFINITY;
    }

    QPainter &p_;
    const TrendLane &lane_;
    const LaneMap &map_;
    double ratio_;
    std::vector<uint8_t> category_; // of every code: its place in shareColors, else the last
    std::vector<int64_t> counts_;
    int64_t total_ = 0;
    double left_ = -INFINITY, right_ = -INFINITY;
};

} // namespace

void PaintShares(QPainter &p, const QWidget &widget, const TrendLane &lane, QRect area,
                 TrendChart::Span span, ColumnCache &columns) {
    const LaneMap map{area, span, {0, 100}};
    PaintValueAxis(p, widget, map, "%");
    p.save();
    p.setClipRect(area);
    const TrendSeries &s = lane.values;
    const TrendData &data = *s.data;
    const std::vector<int64_t> &bounds = columns.Bounds(s);
    {
        ShareBars bars(p, lane, map, widget.devicePixelRatioF());
        if (lane.bins) {
            const TrendBins &b = *lane.bins;
            const size_t n = b.first.size();
            auto at = std::upper_bound(b.stop.begin(), b.stop.end(), span.from - s.shift);
            for (size_t i = at - b.stop.begin(); i < n && b.start[i] + s.shift <= span.to; ++i)
                bars.Bin(b.first[i], i + 1 < n ? b.first[i + 1] : b.end, b.start[i] + s.shift,
                         b.stop[i] + s.shift);
        } else if (FewRows(bounds)) {
            // A bar from each row to the next, or to the gap.
            for (int64_t row = bounds.front(); row < bounds.back(); ++row) {
                const int64_t t = data.Time(row);
                const int64_t next = row + 1 < data.End() ? data.Time(row + 1) : t + s.gap;
                bars.Bin(row, row + 1, t + s.shift, std::min(next, t + s.gap) + s.shift);
            }
        } else {
            for (size_t c = 0; c + 1 < bounds.size(); ++c)
                if (bounds[c] < bounds[c + 1])
                    bars.Bin(bounds[c], bounds[c + 1], data.Time(bounds[c]) + s.shift,
                             data.Time(bounds[c + 1] - 1) + s.shift + 1);
        }
    }
    p.restore();
    PaintNameAndFrame(p, widget, lane, area);
}

} // namespace varnik::rte::detail

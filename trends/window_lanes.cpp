// The trends window's lanes: raw readings, or per subgroup the mean, the
// spread and the EWMA with their limits; the shares of the colour numbers;
// the distances from a taught row; and the markers of events.
#include "teach/circles.h"
#include "trends/trends_window.h"

#include <cmath>

namespace varnik::trends {

using namespace spc;

namespace {

constexpr int LaneColors[LaneCount] = {0x8000C0, 0xC08000, 0x404040, 0xFF0000, 0x00A000,
                                       0x0000FF, 0x008080, 0x800000, 0x505050};
constexpr int NoneColour = 0xB0B0B0;  // C-No 255: no taught colour
constexpr int OtherColour = 0x604020; // a number no sensor reports
// Heights against a lane of means or readings.
constexpr double SpreadWeight = 0.45, EwmaWeight = 0.6, SharesWeight = 0.8;

rte::TrendGuides AsGuides(const Limits &l) {
    return {l.low, l.centre, l.high};
}

rte::TrendLane Lane(const std::string &name, int lane, double weight, rte::TrendSeries values) {
    rte::TrendLane l;
    l.name = QString::fromStdString(name);
    l.color = LaneColors[lane];
    l.weight = weight;
    l.values = std::move(values);
    return l;
}

// The overlay's lane of the same rows, laid over them; none without one.
rte::TrendSeries Companion(const std::shared_ptr<rte::TrendData> &rows, int lane, int64_t shift,
                           int64_t gap) {
    if (!rows) return {};
    return {rows, lane, shift, gap};
}

rte::TrendLane TaughtLane(const TrendSet &set, int lane, rte::TrendGuides guides) {
    rte::TrendLane l = Lane(LaneName(lane), lane, 1, {set.Data(), lane});
    l.guides = guides;
    return l;
}

} // namespace

bool TrendsWindow::ShowsChannel(int channel) const {
    switch (lanes_) {
    case ShownLanes::XYInt: return channel <= LaneINT;
    case ShownLanes::Rgb: return channel >= LaneRED;
    case ShownLanes::All: break;
    }
    return true;
}

// Readings with the baseline's centre and natural limits, unmarked: a day
// has thousands of single readings beyond them.
rte::TrendLane TrendsWindow::RawLane(int channel) const {
    rte::TrendLane l = Lane(LaneName(channel), channel, 1, {shown_->Data(), channel});
    if (overlay_.set)
        l.companion = Companion(overlay_.set->Data(), channel, OverlayShift(), l.values.gap);
    if (const auto &b = charts_.baseline[channel]) l.guides = AsGuides(b->MeanLimits(1));
    l.markBeyond = false;
    return l;
}

// The mean, the spread and (for X, Y and INT) the EWMA of each subgroup,
// each subgroup's limits from its own size.
std::vector<rte::TrendLane> TrendsWindow::ControlLanes(int channel) const {
    const ControlCharts &c = charts_;
    const std::shared_ptr<const rte::TrendData> rows = c.rows;
    const int64_t gap = c.subgroups->Widest() * 3 / 2;
    const std::string name = LaneName(channel);
    const bool range = c.subgroups->SpreadKind() == Spread::Range;
    rte::TrendLane mean = Lane(name + " mean", channel, 1, {rows, MeanLane(channel), 0, gap});
    mean.companion = Companion(overlayCharts_.rows, MeanLane(channel), OverlayShift(), gap);
    rte::TrendLane spread = Lane(name + (range ? " R" : " s"), channel, SpreadWeight,
                                 {rows, SpreadLane(channel), 0, gap});
    const auto &b = c.baseline[channel];
    if (!b) return {mean, spread};
    const auto size = [rows](int64_t row) { return int64_t(rows->Value(SizeLane, row)); };
    mean.rowGuides = [b = *b, size](int64_t row) { return AsGuides(b.MeanLimits(size(row))); };
    mean.markBeyond = settings_.rules & RuleBeyond;
    mean.rings = c.Flagged(channel, ~unsigned(RuleEwma));
    spread.rowGuides = [b = *b, size](int64_t row) { return AsGuides(b.SpreadLimits(size(row))); };
    if (!settings_.ewma || channel >= EwmaChannels) return {mean, spread};
    rte::TrendLane ewma =
        Lane(name + " EWMA", channel, EwmaWeight, {rows, EwmaLane(channel, 0), 0, gap});
    ewma.rowGuides = [rows, channel, centre = b->centre](int64_t row) {
        return rte::TrendGuides{rows->Value(EwmaLane(channel, 1), row), centre,
                                rows->Value(EwmaLane(channel, 2), row)};
    };
    ewma.markBeyond = false;
    ewma.rings = c.Flagged(channel, RuleEwma);
    return {mean, spread, ewma};
}

// C-No as a category: the share of each number per subgroup (or per column
// of pixels for raw readings), each in its row's circle colour.
rte::TrendLane TrendsWindow::SharesLane() const {
    rte::TrendLane l = Lane("C-No", LaneCNo, SharesWeight, {shown_->Data(), LaneCNo});
    for (int row = 0; row < 15; ++row)
        l.shareColors.emplace_back(row, teach::sicolarr[row]);
    l.shareColors.emplace_back(NoColour, NoneColour);
    l.otherColor = OtherColour;
    if (charts_.subgroups) l.bins = charts_.subgroups->Bins();
    return l;
}

std::vector<rte::TrendLane> TrendsWindow::ChartLanes() const {
    std::vector<rte::TrendLane> lanes;
    for (int channel = 0; channel < ChartChannels; ++channel) {
        if (!ShowsChannel(channel)) continue;
        if (!charts_.subgroups) {
            lanes.push_back(RawLane(channel));
            continue;
        }
        for (rte::TrendLane &l : ControlLanes(channel))
            lanes.push_back(std::move(l));
    }
    lanes.push_back(SharesLane());
    if (shown_->Reference()) {
        lanes.push_back(TaughtLane(*shown_, LaneDistance, {NAN, NAN, 100}));
        lanes.push_back(TaughtLane(*shown_, LaneIntOffset, {-100, 0, 100}));
    }
    return lanes;
}

std::vector<rte::TrendMarker> TrendsWindow::ChartMarkers() const {
    return Markers(IsLive() ? LiveEvents() : recording_.events);
}

} // namespace varnik::trends

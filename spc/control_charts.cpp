/*
 * Works out the charts for one choice of settings, in an order where each step needs the one
 * before: subgroups, baseline, flags, chart rows. Raw readings leave early with at most a
 * baseline, as they have no subgroups to flag or chart. A saved baseline takes precedence over a
 * span. HasBaseline looks at the first channel only, yet every channel's baseline is then
 * dereferenced, so a saved one must be filled for all channels.
 */
#include "spc/control_charts.h"

#include <algorithm>
#include <cmath>

namespace varnik::spc {

namespace {

// Raw readings: their mean, and sigma from the moving ranges of readings in
// a row (MR-bar / d2(2)), as an individuals chart takes it; pairs across a
// pause aside.
std::optional<ChartBaseline> RawBaseline(const rte::TrendData &rows, int lane, int64_t from,
                                         int64_t to) {
    double sum = 0, ranges = 0;
    int64_t pairs = 0;
    for (int64_t row = from; row < to; ++row) {
        sum += rows.Value(lane, row);
        // The first row has no predecessor within the span, and a step across a pause would count
        // drift as short-term scatter. Such rows still count towards the mean.
        if (row == from || rows.Time(row) - rows.Time(row - 1) > rte::TrendData::GapSpan) continue;
        ranges += std::abs(double(rows.Value(lane, row)) - rows.Value(lane, row - 1));
        ++pairs;
    }
    // Also catches an empty span, so the division by to - from is never by zero.
    if (pairs < 1) return std::nullopt;
    // Readings 100, 102, 101, 103 without a pause give the centre 101.5, the mean moving range
    // 1.667 and sigma 1.667 / 1.128 = 1.478.
    return ChartBaseline{Spread::Range, sum / double(to - from), ranges / double(pairs) / d2(2),
                         CountResolution};
}

// A saved baseline, its spread charted as the subgroups shown chart theirs.
ChannelBaselines Charted(ChannelBaselines baselines, Spread spread) {
    // Sigma is that of single readings and so serves either kind of spread; only the kind has to
    // change. The argument is a copy, so the saved baseline stays as it was.
    for (std::optional<ChartBaseline> &b : baselines)
        if (b) b->spread = spread;
    return baselines;
}

int64_t MedianSize(const Subgroups &subgroups, int64_t first, int64_t end) {
    std::vector<int64_t> sizes;
    for (int64_t i = first; i < end; ++i)
        sizes.push_back(subgroups.Channel(0)[i].n);
    // Needs at least one subgroup. Of an even number it takes the upper middle: 5, 5, 8, 9 gives
    // 8.
    std::nth_element(sizes.begin(), sizes.begin() + sizes.size() / 2, sizes.end());
    return sizes[sizes.size() / 2];
}

unsigned ChannelRules(const ChartSettings &s, int channel) {
    // The EWMA rule is added only for channels that have EWMA lanes, and only while the EWMA is
    // switched on.
    return s.rules | (s.ewma && channel < EwmaChannels ? RuleEwma : 0u);
}

// A row a subgroup, at the middle of its span: its means and spreads, the
// EWMA where there is one, and its size.
std::shared_ptr<rte::TrendData> ChartRows(const Subgroups &subgroups, const ControlCharts &c,
                                          const ChartSettings &s) {
    auto rows = std::make_shared<rte::TrendData>(SubgroupLanes);
    // The EWMA is worked out from a channel's baseline, so without one its lanes are cleared
    // instead.
    const bool ewma = s.ewma && c.HasBaseline();
    std::vector<EwmaPoint> points[EwmaChannels];
    for (int channel = 0; channel < EwmaChannels; ++channel) {
        if (ewma) {
            points[channel] = Ewma(subgroups.Channel(channel), *c.baseline[channel], s.lambda);
            continue;
        }
        for (int part = 0; part < 3; ++part)
            rows->ClearLane(EwmaLane(channel, part));
    }
    rows->Reserve(subgroups.Count());
    // Lanes that are not filled below keep this 0 in every appended row; it is a filler and not a
    // reading.
    float values[SubgroupLanes] = {};
    for (int64_t i = 0; i < subgroups.Count(); ++i) {
        for (int channel = 0; channel < ChartChannels; ++channel) {
            const Subgroup &g = subgroups.Channel(channel)[i];
            values[MeanLane(channel)] = static_cast<float>(g.mean);
            values[SpreadLane(channel)] = static_cast<float>(g.SpreadValue(subgroups.SpreadKind()));
        }
        for (int channel = 0; ewma && channel < EwmaChannels; ++channel) {
            // Points are taken by subgroup index, so Ewma has to return one for each subgroup.
            const EwmaPoint &p = points[channel][i];
            values[EwmaLane(channel, 0)] = static_cast<float>(p.value);
            values[EwmaLane(channel, 1)] = static_cast<float>(p.low);
            values[EwmaLane(channel, 2)] = static_cast<float>(p.high);
        }
        values[SizeLane] = static_cast<float>(subgroups.Channel(0)[i].n);
        rows->Append(subgroups.Time(i), values);
    }
    return rows;
}

} // namespace

std::vector<int64_t> ControlCharts::Flagged(int channel, unsigned only) const {
    std::vector<int64_t> rows;
    // The index of a flag is the subgroup's index and thus also its row in the chart rows. Without
    // a baseline the flags are empty and so is the result; one matching bit of the mask is enough.
    for (size_t i = 0; i < flags[channel].size(); ++i)
        if (flags[channel][i] & only) rows.push_back(static_cast<int64_t>(i));
    return rows;
}

ControlCharts MakeControlCharts(const rte::TrendData &rows, const ChartSettings &s,
                                const ControlCharts &before) {
    ControlCharts c;
    if (s.size.kind == SubgroupSize::Raw) {
        if (s.fixed) c.baseline = Charted(*s.fixed, Spread::Range);
        if (!s.baseline || s.fixed) return c;
        // The span names the time of its last reading, so one is added to make the end exclusive.
        const int64_t from = rows.RowAt(s.baseline->first), to = rows.RowAt(s.baseline->second + 1);
        for (int channel = 0; channel < ChartChannels; ++channel)
            c.baseline[channel] = RawBaseline(rows, channel, from, to);
        if (c.HasBaseline()) {
            c.baselineReadings = to - from;
            c.baselineRows = {from, to};
        }
        return c;
    }
    const bool same =
        before.subgroups && before.subgroups->Size() == s.size && before.subgroups->Cover(rows);
    const auto subgroups =
        same ? before.subgroups : std::make_shared<const Subgroups>(rows, s.size);
    c.subgroups = subgroups;
    if (s.fixed) {
        c.baseline = Charted(*s.fixed, subgroups->SpreadKind());
    } else if (s.baseline) {
        // The range is half open: end is one past the last subgroup of the span.
        const auto [first, end] = subgroups->Within(s.baseline->first, s.baseline->second);
        for (int channel = 0; channel < ChartChannels; ++channel)
            c.baseline[channel] = TakeChartBaseline(
                std::span(subgroups->Channel(channel)).subspan(first, end - first),
                subgroups->SpreadKind(), CountResolution);
        // A baseline needs two subgroups with a spread, so here end - 1 is a valid index and
        // MedianSize has something to choose from.
        if (c.HasBaseline()) {
            c.baselineSubgroups = end - first;
            c.baselineRows = {subgroups->FirstRow(first), subgroups->EndRow(end - 1)};
            c.baselineReadings = c.baselineRows.Count();
            c.baselineSize = MedianSize(*subgroups, first, end);
        }
    }
    for (int channel = 0; c.HasBaseline() && channel < ChartChannels; ++channel)
        c.flags[channel] = ApplyRules(subgroups->Channel(channel), *c.baseline[channel],
                                      ChannelRules(s, channel), s.lambda);
    // Comes last because it reads the baseline set above for the EWMA.
    c.rows = ChartRows(*subgroups, c, s);
    return c;
}

} // namespace varnik::spc

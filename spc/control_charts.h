// The control charts of the rows shown, for the chosen subgroup size: the
// subgroups, and with a baseline each channel's centre line and limits, the
// flags of the rules and the EWMA of X, Y and INT.
#pragma once

#include "spc/rules.h"
#include "spc/subgroups.h"

#include <array>
#include <memory>
#include <optional>

namespace varnik::spc {

// The sensor reports whole counts: no rule reacts to less than one.
inline constexpr double CountResolution = 1.0;

// The channels with an EWMA chart: X, Y and INT.
inline constexpr int EwmaChannels = LaneINT + 1;

// The lanes of the subgroups' chart rows, one row a subgroup.
inline constexpr int MeanLane(int channel) {
    return channel;
}
inline constexpr int SpreadLane(int channel) {
    return ChartChannels + channel;
}
// Its value, lower and upper limit (part 0, 1, 2).
inline constexpr int EwmaLane(int channel, int part) {
    return 2 * ChartChannels + 3 * channel + part;
}
inline constexpr int SizeLane = EwmaLane(EwmaChannels, 0); // the readings of the subgroup
inline constexpr int SubgroupLanes = SizeLane + 1;

// Each channel's baseline.
using ChannelBaselines = std::array<std::optional<ChartBaseline>, ChartChannels>;

// What the operator set: the subgroup size, the span of the baseline or a
// saved baseline's limits, the rules and the EWMA.
struct ChartSettings {
    SubgroupSize size = DefaultSubgroup;
    std::optional<std::pair<int64_t, int64_t>> baseline; // chart times of its first and last
    // A saved baseline's centre lines and sigmas, for every channel, instead
    // of a span's: each subgroup gets its limits from them by its own size.
    std::optional<ChannelBaselines> fixed;
    unsigned rules = DefaultRules;
    bool ewma = false;
    double lambda = DefaultLambda;
};

struct ControlCharts {
    std::shared_ptr<const Subgroups> subgroups; // none for raw readings
    // Each channel's baseline: from its subgroups in the span, or for raw
    // readings their mean and the sigma of their moving ranges; or the saved
    // one.
    ChannelBaselines baseline;
    // Of a span's baseline: its subgroups, readings and rows.
    int64_t baselineSubgroups = 0, baselineReadings = 0;
    Rows baselineRows;
    int64_t baselineSize = 1; // the middle subgroup size of the baseline (the median)
    std::array<std::vector<unsigned>, ChartChannels> flags; // by subgroup
    std::shared_ptr<rte::TrendData> rows;                   // SubgroupLanes lanes, a row a subgroup

    bool HasBaseline() const { return baseline[0].has_value(); }
    // The flagged subgroups of a channel, ascending; of `only` those rules.
    std::vector<int64_t> Flagged(int channel, unsigned only) const;
};

// Works the charts out; a baseline span without two subgroups of two or
// more readings (or two readings in a row for raw) gives none. The subgroups of
// `before` are taken again where they are of the same size and rows.
ControlCharts MakeControlCharts(const rte::TrendData &rows, const ChartSettings &settings,
                                const ControlCharts &before = {});

} // namespace varnik::spc

/*
 * Keeps a recording's rows as chart lanes: the sensor's channels as read, and two lanes derived
 * from them against a taught row. Append fills both kinds for a new row, while SetReference
 * recomputes the derived lanes of the rows already held. Both go through Derive, so old and new
 * rows are measured alike.
 */
#include "spc/trend_set.h"

#include <array>
#include <cmath>

namespace varnik::spc {

namespace {

constexpr const char *Names[LaneCount] = {"X",    "Y",    "INT",  "RED",    "GREEN",
                                          "BLUE", "C-No", "DIST", "INT-DEV"};
// REC columns: R, G, B, X, Y, INT, CNo.
constexpr int Columns[ChannelLanes] = {3, 4, 5, 0, 1, 2, 6};

} // namespace

const char *LaneName(int lane) {
    return Names[lane];
}

int64_t ChartTime(link::LocalTime time) {
    return time.time_since_epoch().count();
}

link::LocalTime RowTime(int64_t chartTime) {
    return link::LocalTime{std::chrono::milliseconds{chartTime}};
}

// The channels are the sensor's whole numbers; the distances are made only
// against a taught row.
TrendSet::TrendSet() {
    using Storage = rte::TrendData::Storage;
    std::vector<Storage> lanes(ChannelLanes, Storage::Whole);
    lanes.resize(LaneCount, Storage::Real);
    data_ = std::make_shared<rte::TrendData>(lanes);
    for (int lane : {LaneDistance, LaneIntOffset})
        data_->ClearLane(lane);
}

// A tolerance of 0 counts as 1, so that a share stays a finite number.
void TrendSet::Derive(const link::RowValues &values, float *lanes) const {
    if (!reference_) {
        lanes[0] = lanes[1] = 0;
        return;
    }
    const TaughtRow &r = *reference_;
    const double dx = double(values[3]) - r.x, dy = double(values[4]) - r.y;
    // With dx 3, dy 4 and a tolerance of 10 the distance is 50, in percent of the tolerance. The
    // intensity share below keeps its sign: 100 under the taught value with a tolerance of 200
    // gives -50.
    lanes[0] = static_cast<float>(100 * std::hypot(dx, dy) / std::max<int>(r.cto, 1));
    lanes[1] =
        static_cast<float>(100 * (double(values[5]) - r.intensity) / std::max<int>(r.ito, 1));
}

void TrendSet::Append(const link::RecRow &row) {
    std::array<float, LaneCount> lanes;
    for (int lane = 0; lane < ChannelLanes; ++lane)
        lanes[lane] = row.values[Columns[lane]];
    Derive(row.values, &lanes[LaneDistance]);
    data_->Append(ChartTime(row.time), lanes.data());
}

link::RecRow TrendSet::Row(int64_t row) const {
    link::RecRow r{RowTime(data_->Time(row)), {}};
    // The way back from Append, through the same column table; 16-bit whole numbers pass through a
    // float unchanged.
    for (int lane = 0; lane < ChannelLanes; ++lane)
        r.values[Columns[lane]] = static_cast<uint16_t>(data_->Value(lane, row));
    return r;
}

void TrendSet::SetReference(const std::optional<TaughtRow> &reference) {
    // An equal reference would give the same lanes, so the pass over the rows is spared.
    if (reference == reference_) return;
    reference_ = reference;
    for (int lane : {LaneDistance, LaneIntOffset}) {
        if (!reference) {
            data_->ClearLane(lane);
            continue;
        }
        // Derive reads reference_, which must already be the new one here. It makes both values,
        // and the lane picks its own.
        data_->SetLane(lane, [&](int64_t row) {
            float derived[2];
            Derive(Row(row).values, derived);
            return derived[lane - LaneDistance];
        });
    }
}

} // namespace varnik::spc

// A set of measurements over time as the control charts read it: the seven
// channels of each row and, against a taught row, how far each reading lies
// from it as a share of its tolerances.
#pragma once

#include "link/measurement_row.h"
#include "link/rec_reader.h"
#include "rte/trend_data.h"

#include <memory>
#include <optional>
#include <string>

namespace varnik::spc {

// The lanes of a set's rows; the first seven are the channels.
enum Lane : int {
    LaneX,
    LaneY,
    LaneINT,
    LaneRED,
    LaneGREEN,
    LaneBLUE,
    LaneCNo,
    LaneDistance,  // distance from the taught row's X, Y in % of its CTO
    LaneIntOffset, // INT minus the taught row's INT in % of its ITO
    LaneCount
};
inline constexpr int ChannelLanes = LaneCNo + 1;

// The lane's name on the chart and in the statistics.
const char *LaneName(int lane);

// Rows [from, to) of a set.
struct Rows {
    int64_t from = 0, to = 0;
    int64_t Count() const { return to - from; }
};

// A row of the teach table as the operator sees it.
struct TaughtRow {
    int row;
    uint16_t x, y, cto, intensity, ito;
    bool operator==(const TaughtRow &) const = default;
};

class TrendSet {
  public:
    TrendSet();

    std::shared_ptr<rte::TrendData> Data() const { return data_; }
    void Append(const link::RecRow &row);
    link::RecRow Row(int64_t row) const;

    // The taught row that the last two lanes measure against; without one
    // they hold no values.
    const std::optional<TaughtRow> &Reference() const { return reference_; }
    void SetReference(const std::optional<TaughtRow> &reference);

  private:
    void Derive(const link::RowValues &values, float *lanes) const;

    std::shared_ptr<rte::TrendData> data_;
    std::optional<TaughtRow> reference_;
};

// The row's time as the chart counts it, and back.
int64_t ChartTime(link::LocalTime time);
link::LocalTime RowTime(int64_t chartTime);

} // namespace varnik::spc

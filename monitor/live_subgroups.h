// The subgroups of a sensor's readings as they come, of a saved baseline's
// size: each span of the local clock (a minute's from 14:07:00.000, as the
// trends window cuts a recording), each n readings, or each reading alone
// (raw). Their sums are the bus's minute statistics' (bus/minute_stats.h).
#pragma once

#include "bus/minute_stats.h"
#include "monitor/sink.h"
#include "spc/subgroups.h"

#include <array>
#include <optional>

namespace varnik::monitor {

class LiveSubgroups {
  public:
    explicit LiveSubgroups(spc::SubgroupSize size) : size_(size) {}

    // Takes a reading; the subgroup it closed, if it closed one: a span's
    // when the reading is past the span (the reading then begins the next),
    // n readings' with the nth, a raw reading's at once.
    std::optional<bus::StatsSummary> Add(const link::RowValues &values, WallTime when);
    // Forgets the open subgroup (the readings belong to no baseline).
    void Forget() { open_ = false; }

  private:
    void Begin(WallTime when);

    spc::SubgroupSize size_;
    bus::MinuteStats stats_;
    bool open_ = false;
    int64_t readings_ = 0; // of the open subgroup
    WallTime end_{};       // the open span's end
};

// The control charts' channels of a subgroup, in the charts' order (X, Y,
// INT, RED, GREEN, BLUE): its readings, mean, range and standard deviation.
std::array<spc::Subgroup, spc::ChartChannels> ChartSubgroups(const bus::StatsSummary &summary);

// The bus's name of a chart channel: "X", "Y", "INT", "R", "G", "B".
const char *ChannelName(int channel);

} // namespace varnik::monitor

/*
 * Cuts a stream of readings into subgroups and turns a closed one's sums into the charts'
 * channels. Add opens a subgroup with the first reading it gets, so none is empty, and a gap in
 * the readings yields no subgroups. No timer closes a time span: it stays open until a later
 * reading arrives.
 */
#include "monitor/live_subgroups.h"

#include <ctime>

namespace varnik::monitor {

namespace {

// The bus's channel (R, G, B, X, Y, INT) of each chart channel.
constexpr int BusChannel[spc::ChartChannels] = {3, 4, 5, 0, 1, 2};
constexpr const char *Names[spc::ChartChannels] = {"X", "Y", "INT", "R", "G", "B"};

// Milliseconds on the local clock since 1970, as the trends window's times.
int64_t LocalMs(WallTime when) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch());
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&seconds, &local);
    // tm_gmtoff is in seconds: two hours east adds 7200000 ms.
    return ms.count() + int64_t{local.tm_gmtoff} * 1000;
}

} // namespace

void LiveSubgroups::Begin(WallTime when) {
    stats_.Begin(when);
    open_ = true;
    readings_ = 0;
    if (size_.kind != spc::SubgroupSize::Time) return;
    // The span's end on the whole millisecond, as the local clock has it.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch());
    const int64_t local = LocalMs(when);
    // The double remainder stays non-negative for times before 1970. With spans of 60000 and local
    // 125500, start is 120000 and the span ends 54500 ms after the reading.
    const int64_t start = local - (local % size_.value + size_.value) % size_.value;
    end_ = WallTime(ms + std::chrono::milliseconds(start + size_.value - local));
}

std::optional<bus::StatsSummary> LiveSubgroups::Add(const link::RowValues &values, WallTime when) {
    std::optional<bus::StatsSummary> closed;
    if (open_ && size_.kind == spc::SubgroupSize::Time && when >= end_) {
        closed = stats_.Summary(end_);
        open_ = false;
    }
    if (!open_) Begin(when);
    stats_.Add(values);
    ++readings_;
    // The reading is already in the new span; what is returned is the one before, if it closed.
    if (size_.kind == spc::SubgroupSize::Time) return closed;
    if (size_.kind == spc::SubgroupSize::Count && readings_ < size_.value) return std::nullopt;
    open_ = false;
    return stats_.Summary(when);
}

std::array<spc::Subgroup, spc::ChartChannels> ChartSubgroups(const bus::StatsSummary &summary) {
    std::array<spc::Subgroup, spc::ChartChannels> subgroups;
    for (int channel = 0; channel < spc::ChartChannels; ++channel) {
        const bus::ChannelStats &s = summary.channels[BusChannel[channel]];
        subgroups[channel] = {summary.count, s.mean, double(s.max) - double(s.min), s.sd};
    }
    return subgroups;
}

const char *ChannelName(int channel) {
    return Names[channel];
}

} // namespace varnik::monitor

// Subgroups of readings: the readings of each span of clock time (10 s,
// 1 min, ...) or each n readings in a row, with the statistics of each
// channel per subgroup.
#pragma once

#include "rte/trend_data.h"
#include "spc/control_chart.h"
#include "spc/trend_set.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnik::spc {

// The channels with control charts: all but C-No, which is a category.
inline constexpr int ChartChannels = LaneBLUE + 1;

// What the SUBGROUP choice says.
struct SubgroupSize {
    enum Kind { Raw, Count, Time };
    Kind kind = Time;
    int64_t value = 60000; // readings (Count) or milliseconds (Time)
    bool operator==(const SubgroupSize &) const = default;
};
inline constexpr SubgroupSize DefaultSubgroup{SubgroupSize::Time, 60000};
// "raw", "5 readings", "10 s", "1 min", "1 h".
std::string SubgroupText(SubgroupSize size);
// The size such a text names, the blank before the unit optional ("1min");
// none for anything else, or a size of no reading or none at all.
std::optional<SubgroupSize> ParseSubgroupText(std::string_view text);

class Subgroups {
  public:
    // The subgroups of every row held. Time subgroups start on the clock's
    // whole spans (a minute's at 14:07:00.000); spans without a reading have
    // no subgroup. Count subgroups also end where the readings pause for
    // longer than the chart joins readings, so a gap stays a gap.
    Subgroups(const rte::TrendData &rows, SubgroupSize size);

    int64_t Count() const { return static_cast<int64_t>(bins_->first.size()); }
    // Whether these can be the subgroups of these rows as they are now: the
    // same first and end row.
    bool Cover(const rte::TrendData &rows) const {
        return bins_->end == rows.End() && (Count() == 0 || FirstRow(0) == rows.First());
    }
    SubgroupSize Size() const { return size_; }
    // Its rows [FirstRow, EndRow), and the span of time it stands for.
    int64_t FirstRow(int64_t i) const { return bins_->first[i]; }
    int64_t EndRow(int64_t i) const { return i + 1 < Count() ? bins_->first[i + 1] : bins_->end; }
    int64_t Start(int64_t i) const { return bins_->start[i]; }
    int64_t End(int64_t i) const { return bins_->stop[i]; }
    // Where it stands on the time axis: the middle of its span; the last
    // one, while its span is not over (live readings), no later than its
    // newest reading.
    int64_t Time(int64_t i) const {
        const int64_t middle = Start(i) + (End(i) - Start(i)) / 2;
        return i + 1 == Count() ? std::min(middle, newest_) : middle;
    }
    // The subgroups as a share lane's bins.
    std::shared_ptr<const rte::TrendBins> Bins() const { return bins_; }
    // The first subgroup that ends after `time`; Count() when none does.
    int64_t At(int64_t time) const;
    // Subgroups [first, end) whose middle lies within the times, and those
    // whose span meets them.
    std::pair<int64_t, int64_t> Within(int64_t from, int64_t to) const;
    std::pair<int64_t, int64_t> Meeting(int64_t from, int64_t to) const;

    const std::vector<Subgroup> &Channel(int channel) const { return channels_[channel]; }
    // The longest span of time a subgroup stands for.
    int64_t Widest() const { return widest_; }
    // R or s, by the largest subgroup.
    Spread SpreadKind() const { return SpreadFor(largest_); }

  private:
    void Add(const rte::TrendData &rows, int64_t from, int64_t to, int64_t start, int64_t stop);

    SubgroupSize size_;
    std::shared_ptr<rte::TrendBins> bins_ = std::make_shared<rte::TrendBins>();
    int64_t largest_ = 0, widest_ = 0;
    int64_t newest_ = 0; // the time of the newest row
    std::vector<Subgroup> channels_[ChartChannels];
};

} // namespace varnik::spc

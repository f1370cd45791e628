/*
 * Cuts the rows into consecutive subgroups in one pass and answers which of them lie at or within
 * given times. The constructor finds each subgroup's rows and time span, and Add stores these in
 * the shared bins and one set of statistics per channel, so one index means the same subgroup
 * everywhere. The lookups search the stop times and therefore need them ascending.
 */
#include "spc/subgroups.h"

#include <algorithm>

namespace varnik::spc {

namespace {

constexpr int64_t Second = 1000, Minute = 60 * Second, Hour = 60 * Minute;

// The first row after `row`, before `end`, that follows a pause longer than
// the chart joins readings across; else `end`.
int64_t NextPause(const rte::TrendData &rows, int64_t row, int64_t end) {
    for (++row; row < end; ++row)
        if (rows.Time(row) - rows.Time(row - 1) > rte::TrendData::GapSpan) return row;
    return end;
}

} // namespace

std::string SubgroupText(SubgroupSize size) {
    switch (size.kind) {
    case SubgroupSize::Raw: return "raw";
    case SubgroupSize::Count: return std::to_string(size.value) + " readings";
    case SubgroupSize::Time: break;
    }
    // The largest unit that divides evenly is used: 7,200,000 ms gives "2 h", but 5,400,000 ms
    // gives "90 min".
    if (size.value % Hour == 0) return std::to_string(size.value / Hour) + " h";
    if (size.value % Minute == 0) return std::to_string(size.value / Minute) + " min";
    return std::to_string(size.value / Second) + " s";
}

std::optional<SubgroupSize> ParseSubgroupText(std::string_view text) {
    if (text == "raw") return SubgroupSize{SubgroupSize::Raw, 0};
    const size_t digits = text.find_first_not_of("0123456789");
    // At most nine digits are taken, so neither the conversion nor the product with an hour's
    // milliseconds can overflow.
    if (digits == 0 || digits == std::string_view::npos || digits > 9) return std::nullopt;
    const int64_t n = std::stoll(std::string(text.substr(0, digits)));
    std::string_view unit = text.substr(digits);
    if (unit.starts_with(' ')) unit.remove_prefix(1);
    static const std::pair<std::string_view, int64_t> Units[] = {
        {"s", Second}, {"min", Minute}, {"h", Hour}};
    for (const auto &[name, ms] : Units)
        if (unit == name && n > 0) return SubgroupSize{SubgroupSize::Time, n * ms};
    if (unit == "readings" && n > 0) return SubgroupSize{SubgroupSize::Count, n};
    return std::nullopt;
}

Subgroups::Subgroups(const rte::TrendData &rows, SubgroupSize size) : size_(size) {
    const int64_t end = rows.End();
    // Set before the early return, because Cover compares it even when there are no subgroups, as
    // for raw readings.
    bins_->end = end;
    if (rows.Size() > 0) newest_ = rows.Time(end - 1);
    if (size.kind == SubgroupSize::Raw || size.value < 1) return;
    for (int64_t row = rows.First(); row < end;) {
        if (size.kind == SubgroupSize::Time) {
            // Integer division rounds down to the clock's span: with 60,000 ms, a row at
            // 14:07:42.500 starts its subgroup at 14:07:00.000. Starting again from the next row's
            // own time skips empty spans.
            const int64_t start = rows.Time(row) / size.value * size.value;
            const int64_t next = rows.RowAt(start + size.value);
            Add(rows, row, next, start, start + size.value);
            row = next;
        } else {
            const int64_t next = NextPause(rows, row, std::min(row + size.value, end));
            const int64_t last = rows.Time(next - 1);
            // A joined subgroup lasts until the next one's first reading. Before a pause, or at
            // the end, it stops 1 ms after its last reading, so the span still contains that
            // reading but not the gap.
            const bool joined = next < end && rows.Time(next) - last <= rte::TrendData::GapSpan;
            Add(rows, row, next, rows.Time(row), joined ? rows.Time(next) : last + 1);
            row = next;
        }
    }
}

void Subgroups::Add(const rte::TrendData &rows, int64_t from, int64_t to, int64_t start,
                    int64_t stop) {
    bins_->first.push_back(from);
    bins_->start.push_back(start);
    bins_->stop.push_back(stop);
    largest_ = std::max(largest_, to - from);
    widest_ = std::max(widest_, stop - start);
    for (int channel = 0; channel < ChartChannels; ++channel) {
        const rte::TrendData::Summary s = rows.Summarize(channel, from, to);
        channels_[channel].push_back(
            {s.count, s.Mean(), double(s.max) - double(s.min), s.Deviation()});
    }
}

int64_t Subgroups::At(int64_t time) const {
    const std::vector<int64_t> &stop = bins_->stop;
    // A stop belongs to the next subgroup: with stops 60,000 and 120,000, time 60,000 gives index
    // 1.
    return std::upper_bound(stop.begin(), stop.end(), time) - stop.begin();
}

std::pair<int64_t, int64_t> Subgroups::Within(int64_t from, int64_t to) const {
    // At looks at ends, not middles: for a span of 0 to 60,000 and `from` 40,000 it gives that
    // subgroup, whose middle, 30,000, is too early.
    int64_t first = At(from);
    while (first < Count() && Time(first) < from)
        ++first;
    int64_t end = At(to);
    while (end < Count() && Time(end) <= to)
        ++end;
    return {first, end};
}

std::pair<int64_t, int64_t> Subgroups::Meeting(int64_t from, int64_t to) const {
    int64_t end = At(to);
    if (end < Count() && Start(end) <= to) ++end;
    // The minimum keeps the range from running backwards when `from` is later than `to`.
    return {std::min(At(from), end), end};
}

} // namespace varnik::spc

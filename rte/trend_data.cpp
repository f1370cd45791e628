/*
 * Stores rows of one time and one value per lane, with levels of blocks above the values that hold
 * the lowest, highest, sum and sum of squares, so that questions about long stretches read few
 * entries. Append adds a row and closes the blocks it completes; DropBefore moves the first row
 * on, and Compact erases the dropped rows later. Row numbers do not change when rows are dropped:
 * base_ is the number of the row at the front of the arrays and moves only by whole largest
 * blocks. Summarize, Range and CountOutside split their rows through ForEachRun and need rows
 * still in the arrays, on a held lane.
 */
#include "rte/trend_data.h"

#include <algorithm>
#include <cmath>

namespace varnik::rte {

namespace {

void Add(TrendData::Summary &s, float min, float max, double sum, double squares, int64_t n) {
    s.count += n;
    s.min = std::min(s.min, min);
    s.max = std::max(s.max, max);
    s.sum += sum;
    s.squares += squares;
}

// The lowest, highest, sum and sum of squares of n values from v on.
template <class T>
void Accumulate(const T *v, int64_t n, float *low, float *high, double *sum, double *squares) {
    // Local copies let the loop run without writing through pointers that could alias the values
    // when T is float.
    float lo = *low, hi = *high;
    double s = 0, q = 0;
    for (const T *stop = v + n; v < stop; ++v) {
        const double x = *v;
        lo = std::min(lo, float(*v));
        hi = std::max(hi, float(*v));
        s += x;
        // Squared in double: 65535 squared is 4294836225, more digits than a float holds.
        q += x * x;
    }
    *low = lo;
    *high = hi;
    *sum += s;
    *squares += q;
}

// The lowest and highest of n values from v on, folded into low and high;
// compared in their own type, which the compiler does many at a time.
template <class T> void Fold(const T *v, int64_t n, float *low, float *high) {
    // v[0] is read below, so an empty run must leave here; low and high then stay as they were.
    if (n <= 0) return;
    T lo = v[0], hi = v[0];
    for (int64_t i = 1; i < n; ++i) {
        lo = v[i] < lo ? v[i] : lo;
        hi = v[i] > hi ? v[i] : hi;
    }
    *low = std::min(*low, float(lo));
    *high = std::max(*high, float(hi));
}

} // namespace

double TrendData::Summary::Mean() const {
    return count > 0 ? sum / static_cast<double>(count) : 0.0;
}

double TrendData::Summary::Deviation() const {
    if (count < 2) return 0.0;
    const double n = static_cast<double>(count);
    // The sample deviation from the running sums: 1, 2, 3 give sum 6 and squares 14, so (14 - 36 /
    // 3) / 2 = 1. Rounding can push the difference slightly below zero, where the root would be
    // NaN; max prevents that.
    return std::sqrt(std::max(0.0, (squares - sum * sum / n) / (n - 1)));
}

TrendData::TrendData(int lanes, Storage storage)
    : TrendData(std::vector<Storage>(static_cast<size_t>(lanes), storage)) {}

TrendData::TrendData(const std::vector<Storage> &lanes) {
    for (Storage storage : lanes)
        lanes_.push_back({storage, true, {}, {}, std::vector<std::vector<Block>>(Levels)});
}

// Rows per unit of a level, level 0 being the single row. Each size must be a multiple of the one
// before, since PartsBlock, CountUnit and ForEachRun divide one by the other.
int64_t TrendData::Unit(int level) {
    static constexpr int64_t Sizes[Levels + 1] = {1, 1024, 32768};
    return Sizes[level];
}

void TrendData::Push(Values &v, float value) {
    if (v.storage == Storage::Real) return v.real.push_back(value);
    // Whole storage drops the fraction and limits the range: 3.9 becomes 3, -5 becomes 0 and 70000
    // becomes 65535.
    v.whole.push_back(static_cast<uint16_t>(std::clamp(value, 0.f, 65535.f)));
}

void TrendData::Append(int64_t time, const float *values) {
    // Times never run backwards: 480 after 500 is stored as 500. RowAt's binary search depends on
    // this order.
    times_.push_back(times_.empty() ? time : std::max(time, times_.back()));
    const int64_t end = End();
    const bool closes = end % Unit(1) == 0;
    for (int lane = 0; lane < Lanes(); ++lane) {
        // A cleared lane takes no values, but `values` is still indexed by lane and needs its
        // place in it.
        if (!lanes_[lane].held) continue;
        Push(lanes_[lane], values[lane]);
        // Only after the push, because closing a block reads the row just added.
        if (closes) CloseBlocks(lane, end);
    }
}

// Adds the blocks that the row before `end` completes: the smallest from
// its rows, each larger one from the blocks below it.
void TrendData::CloseBlocks(int lane, int64_t end) {
    // Goes upwards because each level is built from the one below. At end 32768, rows 31744 to
    // 32767 form a block of level 1 first, then the 32 blocks of level 1 form one of level 2.
    for (int level = 1; level <= Levels && end % Unit(level) == 0; ++level)
        lanes_[lane].blocks[level - 1].push_back(level == 1 ? RowsBlock(lane, end - Unit(1), end)
                                                            : PartsBlock(lane, level, end));
}

TrendData::Block TrendData::PartsBlock(int lane, int level, int64_t end) const {
    const int64_t parts = Unit(level) / Unit(level - 1), last = end / Unit(level - 1);
    Block b{std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(), 0, 0};
    for (int64_t part = last - parts; part < last; ++part) {
        const Block p = UnitBlock(lane, level - 1, part);
        b = {std::min(b.min, p.min), std::max(b.max, p.max), b.sum + p.sum, b.squares + p.squares};
    }
    return b;
}

TrendData::Block TrendData::RowsBlock(int lane, int64_t from, int64_t to) const {
    // Starting from the infinities, the first value replaces both limits.
    Block b{std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(), 0, 0};
    const Values &v = lanes_[lane];
    const size_t at = static_cast<size_t>(from - base_);
    if (v.storage == Storage::Whole)
        Accumulate(v.whole.data() + at, to - from, &b.min, &b.max, &b.sum, &b.squares);
    else
        Accumulate(v.real.data() + at, to - from, &b.min, &b.max, &b.sum, &b.squares);
    return b;
}

TrendData::Block TrendData::UnitBlock(int lane, int level, int64_t unit) const {
    if (level == 0) {
        const double v = Value(lane, unit);
        return {static_cast<float>(v), static_cast<float>(v), v, v * v};
    }
    // Units are numbered from row 0, while the array starts at base_. With base_ at 65536, unit 70
    // of level 1 is at place 70 - 64 = 6.
    return lanes_[lane].blocks[level - 1][unit - base_ / Unit(level)];
}

void TrendData::DropBefore(int64_t row) {
    // The first row never moves back and never passes the end.
    first_ = std::clamp(row, first_, End());
    runStarts_.erase(runStarts_.begin(),
                     std::lower_bound(runStarts_.begin(), runStarts_.end(), first_));
    Compact();
}

void TrendData::Break() {
    // The next row appended will start a run; calling this twice with no row between marks it
    // once.
    if (runStarts_.empty() || runStarts_.back() != End()) runStarts_.push_back(End());
}

bool TrendData::StartsRun(int64_t row) const {
    return std::binary_search(runStarts_.begin(), runStarts_.end(), row);
}

// Dropped rows leave the arrays in whole units of the largest block, so that
// every block keeps its place; a day's history moves about once an hour.
void TrendData::Compact() {
    const int64_t top = Unit(Levels);
    const int64_t gone = (first_ - base_) / top * top;
    // Erasing moves everything that remains, so it waits for two largest blocks. With 60000 rows
    // dropped nothing happens; with 70000, 65536 leave and 4464 stay until later.
    if (gone < 2 * top) return;
    times_.erase(times_.begin(), times_.begin() + gone);
    for (Values &v : lanes_) {
        if (!v.held) continue;
        if (v.storage == Storage::Whole)
            v.whole.erase(v.whole.begin(), v.whole.begin() + gone);
        else
            v.real.erase(v.real.begin(), v.real.begin() + gone);
        for (int level = 1; level <= Levels; ++level) {
            auto &blocks = v.blocks[level - 1];
            blocks.erase(blocks.begin(), blocks.begin() + gone / Unit(level));
        }
    }
    base_ += gone;
}

void TrendData::Reserve(int64_t rows) {
    const auto n = static_cast<size_t>(rows);
    times_.reserve(n);
    for (Values &v : lanes_) {
        if (!v.held) continue;
        (v.storage == Storage::Whole ? v.whole.reserve(n) : v.real.reserve(n));
        for (int level = 1; level <= Levels; ++level)
            v.blocks[level - 1].reserve(static_cast<size_t>(rows / Unit(level) + 1));
    }
}

// The first row still kept whose time is `time` or later, the earliest among equal times, or End()
// when there is none.
int64_t TrendData::RowAt(int64_t time) const {
    const auto begin = times_.begin() + (first_ - base_);
    return base_ + (std::lower_bound(begin, times_.end(), time) - times_.begin());
}

// Calls each(level, first, end) for runs of units [first, end) of one level
// that together make up rows [from, to) with the fewest units: single rows at
// the ends, ever larger blocks towards the middle.
template <class Each> void TrendData::ForEachRun(int64_t from, int64_t to, Each each) const {
    // Rows 1000 to 5000 give the single rows 1000 to 1024 and 4096 to 5000, then blocks 1 to 4 of
    // level 1. The ends come before the middle, so callers must not depend on the order.
    int level = 0;
    for (; level < Levels; ++level) {
        const int64_t size = Unit(level), next = Unit(level + 1);
        const int64_t up = (from + next - 1) / next * next, down = to / next * next;
        // No whole larger block fits between the ends, so what remains is reported at this level
        // after the loop.
        if (up >= down) break;
        if (from < up) each(level, from / size, up / size);
        if (down < to) each(level, down / size, to / size);
        from = up;
        to = down;
    }
    if (from < to) each(level, from / Unit(level), to / Unit(level));
}

TrendData::Summary TrendData::Summarize(int lane, int64_t from, int64_t to) const {
    Summary s;
    ForEachRun(from, to, [&](int level, int64_t first, int64_t end) {
        if (level == 0) {
            const Block b = RowsBlock(lane, first, end);
            return Add(s, b.min, b.max, b.sum, b.squares, end - first);
        }
        for (int64_t unit = first; unit < end; ++unit) {
            const Block b = UnitBlock(lane, level, unit);
            Add(s, b.min, b.max, b.sum, b.squares, Unit(level));
        }
    });
    return s;
}

// Runs of rows are read straight from the values, runs of blocks straight
// from their level: a chart asks this for every pixel column.
std::pair<float, float> TrendData::Range(int lane, int64_t from, int64_t to) const {
    // With no rows the result stays infinity and minus infinity, a low above its high.
    float low = std::numeric_limits<float>::infinity(), high = -low;
    const Values &v = lanes_[lane];
    ForEachRun(from, to, [&](int level, int64_t first, int64_t end) {
        if (level == 0) {
            const size_t at = static_cast<size_t>(first - base_);
            if (v.storage == Storage::Whole)
                Fold(v.whole.data() + at, end - first, &low, &high);
            else
                Fold(v.real.data() + at, end - first, &low, &high);
            return;
        }
        const Block *b = v.blocks[level - 1].data() + (first - base_ / Unit(level));
        for (int64_t unit = first; unit < end; ++unit, ++b) {
            low = std::min(low, b->min);
            high = std::max(high, b->max);
        }
    });
    return {low, high};
}

int64_t TrendData::CountUnit(int lane, int level, int64_t unit, double low, double high) const {
    const Block b = UnitBlock(lane, level, unit);
    // Values equal to a limit count as inside. A block wholly inside or wholly outside is settled
    // without looking into it; only a mixed one is opened. A single number has equal min and max
    // and so meets one of these two tests, which ends the recursion at level 0.
    if (b.min >= low && b.max <= high) return 0;
    if (b.min > high || b.max < low) return Unit(level);
    const int64_t parts = Unit(level) / Unit(level - 1);
    int64_t n = 0;
    for (int64_t part = unit * parts; part < (unit + 1) * parts; ++part)
        n += CountUnit(lane, level - 1, part, low, high);
    return n;
}

int64_t TrendData::CountOutside(int lane, int64_t from, int64_t to, double low, double high) const {
    int64_t n = 0;
    ForEachRun(from, to, [&](int level, int64_t first, int64_t end) {
        for (int64_t unit = first; unit < end; ++unit)
            n += CountUnit(lane, level, unit, low, high);
    });
    return n;
}

// The new values are made beside the old ones, which `value` may still read.
void TrendData::SetLane(int lane, const std::function<float(int64_t row)> &value) {
    Values v{lanes_[lane].storage, true, {}, {}, std::vector<std::vector<Block>>(Levels)};
    // Starts at base_ rather than first_, since the blocks also cover dropped rows still in the
    // arrays; `value` is asked for those too.
    for (int64_t row = base_; row < End(); ++row)
        Push(v, value(row));
    // CloseBlocks reads lanes_, so the new values must be in place before the loop that builds the
    // blocks.
    lanes_[lane] = std::move(v);
    for (int64_t end = base_ + 1; end <= End(); ++end)
        CloseBlocks(lane, end);
}

// Frees the values and blocks but keeps the storage kind. Append, Reserve and Compact then pass
// the lane by until SetLane fills it again for every row.
void TrendData::ClearLane(int lane) {
    lanes_[lane] = {lanes_[lane].storage, false, {}, {}, std::vector<std::vector<Block>>(Levels)};
}

} // namespace varnik::rte

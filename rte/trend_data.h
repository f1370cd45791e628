// The rows of a time chart: a time and one value per lane, in time order.
// Blocks of rows keep their minimum, maximum, sum and sum of squares, at two
// sizes, so that a summary of any span of rows, also of a week's six
// million, costs a few thousand steps rather than one per row. Rows are
// appended at the end and dropped at the start, as a history that moves on.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

namespace varnik::rte {

class TrendData {
  public:
    // Rows further apart in time than this are not joined by a line: the
    // readings paused between them.
    static constexpr int64_t GapSpan = 5000;

    // How a lane keeps its values: whole numbers 0 to 65535 in two bytes (a
    // sensor's channels), or any finite number in four.
    enum class Storage { Whole, Real };

    // Times are milliseconds on a local clock, counted from 1970-01-01 00:00.
    // Values are finite numbers; a Whole lane keeps them clamped to 0 to 65535.
    explicit TrendData(int lanes, Storage storage = Storage::Real);
    explicit TrendData(const std::vector<Storage> &lanes);

    int Lanes() const { return static_cast<int>(lanes_.size()); }

    // Row numbers count every row ever appended: the oldest row held is
    // First(), the next one appended will be End().
    int64_t First() const { return first_; }
    int64_t End() const { return base_ + static_cast<int64_t>(times_.size()); }
    int64_t Size() const { return End() - first_; }

    // Appends a row of Lanes() values; a cleared lane ignores its value.
    // Times never go back: a time before the last row's (the clock was set
    // back) is taken as the last row's.
    void Append(int64_t time, const float *values);
    // Drops every row before row `row`.
    void DropBefore(int64_t row);
    // The next row appended begins a new run, which a chart does not join to
    // the row before (another sensor, or the same one reconnected, lies
    // between them).
    void Break();
    // Whether the row begins such a run.
    bool StartsRun(int64_t row) const;
    // Room for `rows` rows in all.
    void Reserve(int64_t rows);

    // Rows from First() to End() - 1, of a lane that holds values.
    int64_t Time(int64_t row) const { return times_[row - base_]; }
    float Value(int lane, int64_t row) const {
        const Values &v = lanes_[lane];
        const auto i = static_cast<size_t>(row - base_);
        return v.storage == Storage::Whole ? float(v.whole[i]) : v.real[i];
    }
    // Calls each(value) for the lane's values in rows [from, to), in order,
    // without asking each row how its lane keeps it.
    template <class Each> void ForEachValue(int lane, int64_t from, int64_t to, Each each) const {
        const Values &v = lanes_[lane];
        const auto at = static_cast<size_t>(from - base_), n = static_cast<size_t>(to - from);
        if (v.storage == Storage::Whole)
            for (size_t i = at; i < at + n; ++i)
                each(float(v.whole[i]));
        else
            for (size_t i = at; i < at + n; ++i)
                each(v.real[i]);
    }
    // The first row at or after `time`; End() when there is none.
    int64_t RowAt(int64_t time) const;

    struct Summary {
        int64_t count = 0;
        float min = std::numeric_limits<float>::infinity();
        float max = -std::numeric_limits<float>::infinity();
        double sum = 0, squares = 0;
        double Mean() const;
        double Deviation() const; // the sample standard deviation; 0 below two rows
    };
    // The values of a lane in rows [from, to), within First() to End().
    Summary Summarize(int lane, int64_t from, int64_t to) const;
    // Only their lowest and highest value: what a pixel column of a chart shows.
    std::pair<float, float> Range(int lane, int64_t from, int64_t to) const;
    // How many of them lie below low or above high.
    int64_t CountOutside(int lane, int64_t from, int64_t to, double low, double high) const;

    // Gives a lane new values, value(row) for every row held; a cleared lane
    // holds values again.
    void SetLane(int lane, const std::function<float(int64_t row)> &value);
    // Lets a lane hold no values, and take no memory, until SetLane.
    void ClearLane(int lane);
    bool Holds(int lane) const { return lanes_[lane].held; }

  private:
    struct Block {
        float min, max;
        double sum, squares;
    };
    struct Values {
        Storage storage;
        bool held = true;
        std::vector<uint16_t> whole;
        std::vector<float> real;
        std::vector<std::vector<Block>> blocks; // [level - 1][unit - base_ / size]
    };
    static constexpr int Levels = 2; // blocks of 1024 and 32768 rows

    static int64_t Unit(int level); // rows in a unit of that level; level 0 is one row
    Block UnitBlock(int lane, int level, int64_t unit) const;
    Block RowsBlock(int lane, int64_t from, int64_t to) const; // straight from the values
    Block PartsBlock(int lane, int level, int64_t end) const;  // of the blocks below, up to end
    void Push(Values &v, float value);
    void CloseBlocks(int lane, int64_t end);
    void Compact();
    template <class Each> void ForEachRun(int64_t from, int64_t to, Each each) const;
    int64_t CountUnit(int lane, int level, int64_t unit, double low, double high) const;

    int64_t base_ = 0;  // the row at index 0 of every array, a multiple of the largest block
    int64_t first_ = 0; // rows before it are dropped
    std::vector<int64_t> times_;
    std::vector<int64_t> runStarts_; // rows held that begin a run, ascending
    std::vector<Values> lanes_;
};

// Bins of rows, such as subgroups, that a share lane shows one bar each: bin
// i holds the rows [first[i], first[i + 1]) (the last up to end) and stands
// for the times [start[i], stop[i]).
struct TrendBins {
    std::vector<int64_t> first, start, stop;
    int64_t end = 0;
};

} // namespace varnik::rte

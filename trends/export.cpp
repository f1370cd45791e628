/*
 * Writes what the trends window shows to a file, as single readings or as subgroups. Both exports
 * pass a function that appends one line to WriteLines, which handles opening, buffering and
 * errors. An empty string means success; otherwise the result is the reason to show. The column
 * order stands both in SubgroupHeader and in the row code of ExportSubgroups, so a change to one
 * needs the same change in the other.
 */
#include "trends/export.h"

#include "spc/text.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

namespace varnik::trends {

using namespace spc;

namespace {

// The text is written once it reaches this size, so it outgrows it by less than one line.
constexpr size_t ChunkBytes = 1 << 20;

// Closes the file on the early returns; the successful path releases the pointer first to check
// fclose itself.
struct CloseFile {
    void operator()(std::FILE *f) const { std::fclose(f); }
};

bool Write(std::FILE *file, const std::string &text) {
    return std::fwrite(text.data(), 1, text.size(), file) == text.size();
}

// Reads errno, so call it directly after the failed call. In a return statement the text is built
// before the file's deleter runs, so closing cannot change the reason.
std::string Fault() {
    return std::string("cannot write the file: ") + std::strerror(errno);
}

// Writes the header, then the lines that line(i, &text) appends for i from
// `from` to `to`, a block at a time, so that a day's rows never sit in
// memory as text.
template <class Line>
std::string WriteLines(const std::string &path, const std::string &header, int64_t from, int64_t to,
                       Line line) {
    // Opening for writing empties an existing file at once, and a later failure leaves the part
    // already written. Binary mode keeps "\n" as it is on Windows.
    std::unique_ptr<std::FILE, CloseFile> file(std::fopen(path.c_str(), "wb"));
    if (!file) return Fault();
    std::string text = header;
    for (int64_t i = from; i < to; ++i) {
        line(i, &text);
        if (text.size() < ChunkBytes) continue;
        if (!Write(file.get(), text)) return Fault();
        text.clear();
    }
    // The last block may be empty, which Write counts as success. Buffered data can fail as late
    // as the flush or the close, for example on a full disk, so both are checked.
    if (!Write(file.get(), text) || std::fflush(file.get()) != 0) return Fault();
    if (std::fclose(file.release()) != 0) return Fault();
    return {};
}

std::string SubgroupHeader(const ControlCharts &charts) {
    const std::string spread = charts.subgroups->SpreadKind() == Spread::Range ? " R" : " s";
    std::string header = "time,n";
    for (int lane = 0; lane < ChartChannels; ++lane) {
        header += std::string(",") + LaneName(lane) + " mean," + LaneName(lane) + spread;
        // The EWMA columns are there even when no EWMA is computed; the rows then leave the field
        // empty, so later columns stay in place.
        if (lane < EwmaChannels) header += std::string(",") + LaneName(lane) + " EWMA";
    }
    return header + ",flags\n";
}

// "X: beyond 3 sigma; run of 8 | Y: run of 8": the channels parted by " | ",
// each channel's rules by "; ".
std::string Flags(const ControlCharts &charts, int64_t i) {
    std::string flags;
    // Without a baseline the loop ends at once, so the flags are not read and the field stays
    // empty.
    for (int lane = 0; lane < ChartChannels && charts.HasBaseline(); ++lane)
        if (const unsigned rules = charts.flags[lane][i])
            flags += (flags.empty() ? "" : " | ") + std::string(LaneName(lane)) + ": " +
                     RuleNames(rules);
    return flags;
}

} // namespace

std::string ExportRows(const TrendSet &set, Rows rows, const std::string &path) {
    return WriteLines(path, link::MeasurementHeader, rows.from, rows.to,
                      [&](int64_t row, std::string *text) {
                          const link::RecRow r = set.Row(row);
                          link::AppendMeasurementRow(text, r.values, r.time);
                      });
}

std::string ExportSubgroups(const ControlCharts &charts, const rte::TrendData &data, Rows rows,
                            const std::string &path) {
    const Subgroups &s = *charts.subgroups;
    // Rows index readings, so the view is translated by its first and last times into a range of
    // subgroups. An empty view has no such times and gives a table with only the header.
    const auto [first, end] = rows.Count() > 0
                                  ? s.Meeting(data.Time(rows.from), data.Time(rows.to - 1))
                                  : std::pair<int64_t, int64_t>{0, 0};
    // The first EWMA lane stands for all of them.
    const bool ewma = charts.rows->Holds(EwmaLane(0, 0));
    return WriteLines(path, SubgroupHeader(charts), first, end, [&](int64_t i, std::string *text) {
        *text += IsoTime(s.Start(i)) + "," + std::to_string(s.Channel(0)[i].n);
        for (int lane = 0; lane < ChartChannels; ++lane) {
            const Subgroup &g = s.Channel(lane)[i];
            *text += "," + Fixed(g.mean, 3) + "," + Fixed(g.SpreadValue(s.SpreadKind()), 3);
            if (lane < EwmaChannels)
                *text += "," + (ewma ? Fixed(charts.rows->Value(EwmaLane(lane, 0), i), 3) : "");
        }
        *text += "," + Flags(charts, i) + "\n";
    });
}

// Compares what the paths name on disk, so "a/../x.csv" and "x.csv" can match although the strings
// differ. With the error code, equivalent returns false for a path that does not exist instead of
// throwing.
bool SameFile(const std::string &a, const std::string &b) {
    std::error_code error;
    return !a.empty() && !b.empty() && std::filesystem::equivalent(a, b, error);
}

} // namespace varnik::trends

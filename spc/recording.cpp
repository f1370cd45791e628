#include "spc/recording.h"

#include "link/event_log_reader.h"
#include "spc/text.h"

#include <algorithm>
#include <filesystem>
#include <set>

namespace varnik::spc {

namespace {

// Bytes of the shortest REC row: a guess of the rows a file holds from its size.
constexpr int64_t ShortestRow = 38;
constexpr std::string_view EventLogEnd = "-events.csv";

int64_t Bytes(const std::string &path) {
    std::error_code error;
    const auto bytes = std::filesystem::file_size(path, error);
    return error ? 0 : static_cast<int64_t>(bytes);
}

// The paths once each, those whose first rows come first in front; files
// without a row at their start last, in their order.
std::vector<std::string> InTimeOrder(std::vector<std::string> paths) {
    std::vector<std::pair<std::optional<link::LocalTime>, std::string>> keyed;
    std::set<std::string> seen;
    for (std::string &path : paths)
        if (seen.insert(path).second) keyed.emplace_back(link::FirstRecTime(path), std::move(path));
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) {
        return a.first.has_value() && (!b.first.has_value() || *a.first < *b.first);
    });
    std::vector<std::string> ordered;
    for (auto &[time, path] : keyed)
        ordered.push_back(std::move(path));
    return ordered;
}

// Why no file of several gave a row: each file's reason.
std::string NoneRead(const std::vector<OpenedFile> &files) {
    if (files.size() == 1) return files[0].report.refused;
    std::string why = "no file holds a row:";
    for (const OpenedFile &f : files)
        why += " " + FileName(f.path) + " " + f.report.refused + ";";
    why.pop_back();
    return why;
}

} // namespace

std::vector<std::string> RecordingReport::Read() const {
    std::vector<std::string> paths;
    for (const OpenedFile &f : files)
        if (f.report.refused.empty()) paths.push_back(f.path);
    return paths;
}

// Room for the rows is made once from the files' sizes, for as many rows as
// the shortest rows would make: no row is ever copied to make room, and the
// room left over is never touched, so it takes no memory.
RecordingReport LoadRecordings(std::vector<std::string> paths, TrendSet *set) {
    RecordingReport report;
    paths = InTimeOrder(std::move(paths));
    int64_t bytes = 0;
    for (const std::string &path : paths)
        bytes += Bytes(path);
    rte::TrendData &data = *set->Data();
    data.Reserve(bytes / ShortestRow + 1);
    for (const std::string &path : paths) {
        const int64_t held = data.End();
        bool overlaps = false;
        report.files.push_back({path, link::ReadRecFile(path, [&](const link::RecRow &row) {
                                    overlaps =
                                        overlaps || (data.End() == held && held > 0 &&
                                                     ChartTime(row.time) < data.Time(held - 1));
                                    set->Append(row);
                                })});
        if (overlaps) {
            report.refused =
                FileName(path) +
                " begins before the file before it ends: choose the files of one sensor";
            break;
        }
    }
    const bool read = std::any_of(report.files.begin(), report.files.end(),
                                  [](const OpenedFile &f) { return f.report.refused.empty(); });
    if (report.refused.empty() && !read)
        report.refused = report.files.empty() ? "holds no file" : NoneRead(report.files);
    return report;
}

std::vector<std::string> FolderRecordings(const std::string &folder, std::string *why) {
    std::vector<std::string> paths;
    std::set<std::string> sensors; // of the monitor's daily files
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string path = entry.path().string(), name = FileName(path);
        if (!entry.is_regular_file() || entry.path().extension() != ".csv" ||
            name.ends_with(EventLogEnd))
            continue;
        paths.push_back(path);
        if (const std::string log = FileName(link::EventLogBeside(path)); !log.empty())
            sensors.insert(log);
    }
    std::sort(paths.begin(), paths.end());
    if (error)
        *why = "cannot be read: " + error.message();
    else if (paths.empty())
        *why = "holds no REC file (*.csv)";
    else if (sensors.size() > 1)
        *why = "holds the recordings of " + std::to_string(sensors.size()) +
               " sensors: choose the files of one";
    else
        return paths;
    return {};
}

} // namespace varnik::spc

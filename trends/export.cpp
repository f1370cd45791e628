#include "trends/export.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

namespace varnik::trends {

namespace {

constexpr size_t ChunkBytes = 1 << 20;

struct CloseFile {
    void operator()(std::FILE *f) const { std::fclose(f); }
};

bool Write(std::FILE *file, const std::string &text) {
    return std::fwrite(text.data(), 1, text.size(), file) == text.size();
}

std::string Fault() {
    return std::string("cannot write the file: ") + std::strerror(errno);
}

} // namespace

// Rows are written a block at a time, so that a day's rows never sit in
// memory as text.
std::string ExportRows(const TrendSet &set, Rows rows, const std::string &path) {
    std::unique_ptr<std::FILE, CloseFile> file(std::fopen(path.c_str(), "wb"));
    if (!file) return Fault();
    std::string text = link::MeasurementHeader;
    for (int64_t row = rows.from; row < rows.to; ++row) {
        const link::RecRow r = set.Row(row);
        link::AppendMeasurementRow(&text, r.values, r.time);
        if (text.size() < ChunkBytes) continue;
        if (!Write(file.get(), text)) return Fault();
        text.clear();
    }
    if (!Write(file.get(), text) || std::fflush(file.get()) != 0) return Fault();
    if (std::fclose(file.release()) != 0) return Fault();
    return {};
}

bool SameFile(const std::string &a, const std::string &b) {
    std::error_code error;
    return !a.empty() && !b.empty() && std::filesystem::equivalent(a, b, error);
}

} // namespace varnik::trends

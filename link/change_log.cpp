#include "link/change_log.h"

#include "link/ident_text.h"
#include "link/image_diff.h"
#include "link/protocol.h"
#include "link/word_names.h"
#include "rte/file_write.h"
#include "rte/state_reset.h"
#include "rte/utility.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <map>

namespace varnik::link {

namespace {

namespace fs = std::filesystem;

std::map<std::string, std::array<uint16_t, ImageWords>> known;

// A field holds no tab or line break of its own.
std::string Field(std::string text) {
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, '?');
    return text;
}

// Makes room for a line of `bytes`: the full file becomes changes.log.1.
int Rotate(const std::string &path, size_t bytes) {
    std::error_code ec;
    const uintmax_t size = fs::file_size(path, ec);
    if (ec || size + bytes <= ChangeLogLimit) return 0;
    fs::rename(path, path + ".1", ec);
    return ec.value();
}

// The lines one write each; 0 or the errno of the first that failed.
int Append(const std::string &path, const std::vector<std::string> &lines) {
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    if (ec) return ec.value();
    for (const std::string &line : lines) {
        if (const int fault = Rotate(path, line.size())) return fault;
        if (const int fault = rte::AppendToFile(path, line)) return fault;
    }
    return 0;
}

} // namespace

std::string ChangeLogPath() {
    return rte::DataDir() + "/changes.log";
}

void KnowImage(const std::string &target, const uint16_t *image) {
    std::copy_n(image, ImageWords, known[target].begin());
}

void ForgetSensorImages() {
    known.erase(RamTarget);
    known.erase(EepromTarget);
}

std::vector<std::string> ChangeLines(const std::string &time, const std::string &target,
                                     const Writer &writer, const uint16_t *before,
                                     const uint16_t *image) {
    const std::string head = time + '\t' + Field(target) + '\t' + Field(writer.device) + '\t' +
                             IdentText(writer.ident.c_str()) + '\t';
    if (!before) return {head + '\t' + WholeSetWritten + "\t\t\n"};
    std::vector<std::string> lines;
    for (const WordDiff &d : DiffImages(before, image))
        lines.push_back(head + std::to_string(d.word) + '\t' + WordName(d.word) + '\t' +
                        std::to_string(d.a) + '\t' + std::to_string(d.b) + '\n');
    return lines;
}

std::string LogWrite(const std::string &target, const Writer &writer, const uint16_t *image) {
    const auto it = known.find(target);
    const std::vector<std::string> lines =
        ChangeLines(rte::ClockTime("%Y-%m-%dT%H:%M:%S"), target, writer,
                    it == known.end() ? nullptr : it->second.data(), image);
    KnowImage(target, image);
    const int fault = lines.empty() ? 0 : Append(ChangeLogPath(), lines);
    return fault ? ChangeLogPath() + ": " + std::strerror(fault) : "";
}

namespace {

void ResetChangeLogState() {
    known.clear();
}

const rte::StateReset registered(ResetChangeLogState);

} // namespace

} // namespace varnik::link

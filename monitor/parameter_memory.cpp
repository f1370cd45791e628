#include "monitor/parameter_memory.h"

#include "monitor/journal.h"
#include "rte/arrayfile.h"

#include <algorithm>

namespace varnik::monitor {

namespace {

constexpr int FieldWidth = 5; // as every parameter file has it

} // namespace

ParameterMemory::ParameterMemory(std::string path) : path_(std::move(path)) {
    // The set's size is the protocol's, not the link's count of words, which
    // this thread's link has not set up yet.
    std::string why;
    known_ = rte::FileToArray(path_.c_str(), last_.data(), link::ImageWords, &why) == 0;
}

std::string ParameterMemory::Take(const uint16_t *image, std::vector<link::WordDiff> *changed) {
    const bool first = !known_;
    *changed = first ? std::vector<link::WordDiff>{} : link::DiffImages(last_.data(), image);
    if (first || !changed->empty()) {
        std::copy_n(image, link::ImageWords, last_.begin());
        known_ = true;
        std::string why;
        if (rte::ArrayToFile(path_.c_str(), image, link::ImageWords, FieldWidth, &why) != 0)
            Log(PriorityWarning, path_ + ": the parameter set read is not kept: " + why +
                                     "; the next start compares with what the file held before");
    }
    if (first) return "first read";
    if (changed->empty()) return "unchanged";
    std::string text = std::to_string(changed->size()) +
                       (changed->size() == 1 ? " word changed: " : " words changed: ");
    for (size_t i = 0; i < changed->size(); ++i)
        text += (i > 0 ? "; " : "") + link::DiffLine((*changed)[i]);
    return text;
}

} // namespace varnik::monitor

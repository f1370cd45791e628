/*
 * Finds the differing words of two images and words them as text; DiffLine shapes one entry, and
 * both list functions build on it.
 */
#include "link/image_diff.h"

#include "link/protocol.h"
#include "link/word_names.h"

namespace varnik::link {

std::vector<WordDiff> DiffImages(const uint16_t *a, const uint16_t *b) {
    std::vector<WordDiff> diffs;
    // Both arrays must hold ImageWords words; walking up the index gives the order the lines
    // appear in.
    for (int i = 0; i < ImageWords; ++i)
        if (a[i] != b[i]) diffs.push_back({i, a[i], b[i]});
    return diffs;
}

std::string DiffLine(const WordDiff &diff) {
    const std::string name = WordName(diff.word);
    return std::to_string(diff.word) + (name.empty() ? "" : " " + name) + ": " +
           std::to_string(diff.a) + " \u2192 " + std::to_string(diff.b);
}

std::string DiffLines(const std::vector<WordDiff> &diffs) {
    std::string lines;
    for (const WordDiff &d : diffs)
        lines += DiffLine(d) + '\n';
    return lines;
}

std::string DiffSummary(const std::vector<WordDiff> &diffs, size_t shown) {
    std::string text;
    for (size_t i = 0; i < diffs.size() && i < shown; ++i)
        text += DiffLine(diffs[i]) + '\n';
    // Twelve differences with shown at 10 end in "and 2 more"; the test also keeps the unsigned
    // subtraction from wrapping.
    if (diffs.size() > shown) text += "and " + std::to_string(diffs.size() - shown) + " more\n";
    return text;
}

} // namespace varnik::link

// Two parameter images compared word by word, in the lines the window's
// COMPARE, the EEPROM check after a SEND and varnik-ctl's verify and diff all
// show: "27 row 2 CTO: 150 → 180", the index, the word's name and the value
// in A, then in B. Values are compared as they are, also those the panel has
// no item or range for, and the spare words too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace varnik::link {

struct WordDiff {
    int word;
    uint16_t a, b;
};

// The words in which the two images of ImageWords words differ, by index.
std::vector<WordDiff> DiffImages(const uint16_t *a, const uint16_t *b);

// "27 row 2 CTO: 150 → 180"; "9: 0 → 5" for a spare word, which has no name.
std::string DiffLine(const WordDiff &diff);

// One line each, each ending in a line feed; empty when there is no difference.
std::string DiffLines(const std::vector<WordDiff> &diffs);

// For a warning: the first `shown` lines, then "and n more" for the rest.
std::string DiffSummary(const std::vector<WordDiff> &diffs, size_t shown = 10);

} // namespace varnik::link

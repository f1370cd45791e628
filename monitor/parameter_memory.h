// The RAM parameter set a sensor held when it was last read, kept across
// starts in the data folder as a parameter file "NAME-parameters.dat", so
// that every read, the first after a start too, is told by what changed.
#pragma once

#include "link/image_diff.h"
#include "link/protocol.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace varnik::monitor {

class ParameterMemory {
  public:
    // Remembers what the file at `path` holds, when it is a parameter file.
    explicit ParameterMemory(std::string path);
    // The text of the event "parameters" for a set just read, which is kept
    // from now on: "first read", "unchanged", or "2 words changed: 27 row 2
    // CTO: 150 → 180; 28 row 2 INT: 1300 → 1200". *changed gets the words.
    std::string Take(const uint16_t *image, std::vector<link::WordDiff> *changed);
    // The set kept last; nullptr when none is.
    const uint16_t *Kept() const { return known_ ? last_.data() : nullptr; }

  private:
    std::string path_;
    std::array<uint16_t, link::ImageWords> last_{};
    bool known_ = false;
};

} // namespace varnik::monitor

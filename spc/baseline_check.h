// Subgroups checked against a saved baseline one after another as they
// close, with the rules it switches on: the same flags the trends window
// gives a recording under that baseline, for a program that watches a
// sensor live.
#pragma once

#include "spc/baseline.h"

#include <array>
#include <vector>

namespace varnik::spc {

class BaselineCheck {
  public:
    explicit BaselineCheck(const Baseline &baseline);

    // The rules that each channel's mean completes with this subgroup, the
    // next in time: X, Y, INT, RED, GREEN, BLUE (Lane order); 0 for none.
    // Each channel's subgroup has its own n and mean; its limits follow
    // from its n.
    std::array<unsigned, ChartChannels> Next(const std::array<Subgroup, ChartChannels> &subgroup);

  private:
    std::vector<RuleCheck> channels_;
};

// The share of a colour number that a subgroup of n readings may hold by
// chance against the baseline: the baseline's share p plus 3 standard
// errors, p + 3 sqrt(p (1 - p) / n). A number the baseline did not see may
// hold none.
double ShareLimit(const Baseline &baseline, int number, int64_t n);

} // namespace varnik::spc

/*
 * Keeps one running rule check per channel, set up from the baseline, and passes each subgroup to
 * them in time order.
 */
#include "spc/baseline_check.h"

#include <cmath>

namespace varnik::spc {

BaselineCheck::BaselineCheck(const Baseline &baseline) {
    for (int channel = 0; channel < ChartChannels; ++channel)
        channels_.emplace_back(baseline.channels[channel], baseline.ChannelRules(channel),
                               baseline.lambda);
}

std::array<unsigned, ChartChannels>
BaselineCheck::Next(const std::array<Subgroup, ChartChannels> &subgroup) {
    std::array<unsigned, ChartChannels> flags{};
    for (int channel = 0; channel < ChartChannels; ++channel)
        flags[channel] = channels_[channel].Next(subgroup[channel]);
    return flags;
}

double ShareLimit(const Baseline &baseline, int number, int64_t n) {
    const double p = baseline.Share(number);
    // Example: p = 0.5 and n = 100 give 0.5 + 3 * 0.05 = 0.65. An n of 0 counts as 1 to avoid
    // dividing by zero.
    return p + 3 * std::sqrt(p * (1 - p) / double(std::max<int64_t>(n, 1)));
}

} // namespace varnik::spc

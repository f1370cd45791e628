#include "rte/state_reset.h"

#include <vector>

namespace varnik::rte {

namespace {

// Made on first use: registrations run while static objects are made, in no
// order between files.
std::vector<void (*)()> &Resets() {
    static std::vector<void (*)()> resets;
    return resets;
}

} // namespace

StateReset::StateReset(void (*reset)()) {
    Resets().push_back(reset);
}

void ResetAllStates() {
    for (void (*reset)() : Resets())
        reset();
}

} // namespace varnik::rte

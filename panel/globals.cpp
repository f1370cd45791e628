/*
 * Defines the panel's shared values and, through a static object, hands rte::StateReset a function
 * that sets them back to zero or empty.
 */
#include "panel/globals.h"
#include "rte/state_reset.h"

#include <algorithm>
#include <iterator>

namespace varnik::panel {

int panel;
std::string proj_dir;
uint16_t xramp[4096];
uint16_t yramp[4096];

namespace {

void ResetState() {
    panel = 0;
    proj_dir.clear();
    std::fill(std::begin(xramp), std::end(xramp), 0);
    std::fill(std::begin(yramp), std::end(yramp), 0);
}

const rte::StateReset resetStateRegistration(ResetState);

} // namespace

} // namespace varnik::panel

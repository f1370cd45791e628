// Saved baselines for the tests of the live rules: a steady light's, made
// with a given parameter set, written where a test wants it.
#pragma once

#include "link/measurement_row.h"
#include "spc/baseline.h"

#include <string>

namespace testenv {

// A baseline of readings that all are `steady` (R, G, B, X, Y, INT, C-No),
// made with the parameter set `image` on the sensor `ident`: each channel's
// centre its value and sigma 2 counts; 98 % of the readings steady's colour
// number and 2 % none; the default rules; subgroups of `subgroup`.
varnik::spc::Baseline SteadyBaseline(const varnik::link::RowValues &steady, const uint16_t *image,
                                     varnik::spc::SubgroupSize subgroup,
                                     const std::string &ident = "");

// Writes it; the path.
std::string WriteTestBaseline(const varnik::spc::Baseline &b, const std::string &path);

} // namespace testenv

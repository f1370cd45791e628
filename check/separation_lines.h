// The separation of the taught colours as the lines the check window lists.
#pragma once

#include "check/separation.h"

#include <string>
#include <vector>

namespace varnik::check {

struct CheckLine {
    std::string text;
    int rowA = -1, rowB = -1; // the rows whose circles a click on the line highlights
};

// First what is evaluated, then the overlapping pairs, the rows that look
// untaught, each row's margin and, where a spread was measured, its
// tolerances against it; in the contrast modes the limits instead.
std::vector<CheckLine> SeparationLines(const TableState &t);

} // namespace varnik::check

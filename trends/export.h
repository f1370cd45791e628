// The trends window's exports: the rows in view as a REC file.
#pragma once

#include "trends/analysis.h"

#include <string>

namespace varnik::trends {

// Writes the rows as a REC file (header, then one row a line) at path; the
// reason when it could not be written, else empty.
std::string ExportRows(const TrendSet &set, Rows rows, const std::string &path);

// True when both paths name one existing file.
bool SameFile(const std::string &a, const std::string &b);

} // namespace varnik::trends

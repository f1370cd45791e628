// The trends window's exports: the rows in view as a REC file, the
// subgroups in view as a table.
#pragma once

#include "spc/capability.h"
#include "spc/control_charts.h"

#include <string>

namespace varnik::trends {

// Writes the rows as a REC file (header, then one row a line) at path; the
// reason when it could not be written, else empty.
std::string ExportRows(const spc::TrendSet &set, spc::Rows rows, const std::string &path);

// Writes the subgroups that the rows belong to as a CSV table: a
// line a subgroup with its start, its readings, each channel's mean and R
// or s, the EWMA of X, Y and INT (empty without one) and the rules it was
// flagged by ("X: beyond 3 sigma; run of 8 | Y: run of 8"). The reason when
// it could not be written, else empty.
std::string ExportSubgroups(const spc::ControlCharts &charts, const rte::TrendData &data,
                            spc::Rows rows, const std::string &path);

// True when both paths name one existing file.
bool SameFile(const std::string &a, const std::string &b);

} // namespace varnik::trends

// How the control charts write numbers, counts and times: in the trends
// window's statistics, its exports, baseline files and varnik-ctl's tables.
#pragma once

#include <cstdint>
#include <string>

namespace varnik::spc {

// "864,000".
std::string Grouped(int64_t n);
// "1 subgroup", "1,440 subgroups".
std::string Counted(int64_t n, const std::string &thing);
// "1327.4" for Fixed(1327.42, 1); "-" for NaN.
std::string Fixed(double v, int decimals);
// "12.5 %" of a part of a whole.
std::string Percent(int64_t part, int64_t whole);
// "day.csv" for "/data/day.csv".
std::string FileName(const std::string &path);
// "2024-03-05 14:07:09" for a chart time.
std::string DateTime(int64_t chartTime);
// "2024-03-05T14:07:09.125", as a REC row writes it.
std::string IsoTime(int64_t chartTime);

} // namespace varnik::spc

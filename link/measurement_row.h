// A measurement as one row of CSV text: the same columns in the window's
// recording, the command-line program's measure and the trends export.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <string>

namespace varnik::link {

inline constexpr char MeasurementHeader[] = "time,R,G,B,X,Y,INT,CNo\n";

// A local time as a row shows it: the wall clock's date and time with no
// time zone attached, to the millisecond.
using LocalTime = std::chrono::local_time<std::chrono::milliseconds>;

// The values of a row in its column order: R, G, B, X, Y, INT, CNo.
using RowValues = std::array<uint16_t, 7>;

// The local time of `when` on this machine's clock.
LocalTime ToLocalTime(std::chrono::system_clock::time_point when);

// Appends a row's time, "2024-03-05T14:07:09.125": ISO 8601 with
// milliseconds, as the rows and the monitor's event logs write it.
void AppendRowTime(std::string *csv, LocalTime when);

// Appends one line: the time in ISO 8601 with milliseconds, then the values,
// "2024-03-05T14:07:09.125,1200,2100,600,1327,2322,1300,3".
void AppendMeasurementRow(std::string *csv, const RowValues &values, LocalTime when);

} // namespace varnik::link

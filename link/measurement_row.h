// A measurement as one row of CSV text: the same columns in the window's
// recording and in the command-line program's measure.
#pragma once

#include <chrono>
#include <string>

namespace varnik::link {

inline constexpr char MeasurementHeader[] = "time,R,G,B,X,Y,INT,CNo\n";

// Appends the live values dataR ... dataCOL as one line, after the local time
// `when` in ISO 8601 with milliseconds: "2024-03-05T14:07:09.125,1200,...".
void AppendMeasurementRow(std::string *csv, std::chrono::system_clock::time_point when);

} // namespace varnik::link

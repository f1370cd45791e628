// Recordings as the trends window opens them: one REC file, or several of one
// sensor read as one recording in the order of their times (a week of the
// monitor's daily files), or the REC files of a folder.
#pragma once

#include "spc/trend_set.h"

#include <string>
#include <vector>

namespace varnik::spc {

struct OpenedFile {
    std::string path;
    link::RecReport report; // what reading it left out, or why it was refused
};

struct RecordingReport {
    std::vector<OpenedFile> files; // in the order of their times
    std::string refused;           // why nothing was opened; empty when rows were

    // The paths of the files read, those refused left out.
    std::vector<std::string> Read() const;
};

// Reads the REC files at `paths` into `set` in the order of their first
// rows' times. A file refused on its own is left out and told in its report;
// the set is refused when every file is, or when two files overlap in time
// (recordings of two sensors, whose readings would mix).
RecordingReport LoadRecordings(std::vector<std::string> paths, TrendSet *set);

// The REC files a folder holds: its .csv files but the monitor's event logs.
// None, with the reason in *why, when there are none or the monitor's daily
// files of several sensors lie there.
std::vector<std::string> FolderRecordings(const std::string &folder, std::string *why);

} // namespace varnik::spc

// A sensor's daily REC files in the data folder: "NAME-YYYY-MM-DD.csv", one
// a local day, each beginning with REC's header, only ever appended to.
#pragma once

#include "monitor/sink.h"

#include <chrono>
#include <memory>
#include <string>

namespace varnik::monitor {

// The daily file of `name` for the local day `day`, in `dir`.
std::string DailyFilePath(const std::string &dir, const std::string &name,
                          std::chrono::local_days day);

// Whether `file` is a daily file of `name` ("NAME-2024-03-05.csv"), and its day.
bool DailyFileDay(const std::string &file, const std::string &name, std::chrono::local_days *day);

// Removes the daily files of `name` in `dir` dated more than keepDays days
// before `today`; their file names, sorted. A file that cannot be removed is
// told on standard error and left.
std::vector<std::string> RemoveOldDailyFiles(const std::string &dir, const std::string &name,
                                             std::chrono::local_days today, int keepDays);

// A sink that writes every reading as a row into the file of its day. Rows
// are held back and written at least once a second, before every event and
// when watching stops; a file that exists is appended to. At the first event
// and at each change of day the files older than keepDays go (the event
// "removed" names them). When the rows cannot be written (a full disk, a
// file system gone read-only) they are dropped and counted, the trouble is
// told once on standard error, writing is tried again every 10 s, and once
// it works the event "disk-full" (or "write-failed" for any other reason)
// says how many rows were dropped and for how long. All times are the
// readings' and events' own, so a clock set back is followed too.
std::unique_ptr<Sink> MakeDailyRecSink(const std::string &dir, const std::string &name,
                                       int keepDays, Tell tell);

} // namespace varnik::monitor

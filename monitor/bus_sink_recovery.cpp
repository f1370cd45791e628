// What the record holds and the bus never had: the rows of the daily REC
// files after the newest reading the spool kept.
#include "link/rec_reader.h"
#include "monitor/bus_sink.h"
#include "monitor/daily_rec.h"

#include <ctime>
#include <filesystem>

namespace varnik::monitor {

namespace {

// Counted back from today, so at most eight daily files are read, today's among them.
constexpr int DaysBack = 7;

// The machine's time of a local time, as the REC file wrote it.
bus::Clock::time_point FromLocal(link::LocalTime local) {
    using namespace std::chrono;
    const local_days day = floor<days>(local);
    const year_month_day date(day);
    const hh_mm_ss time(floor<milliseconds>(local - day));
    std::tm tm{};
    tm.tm_year = static_cast<int>(date.year()) - 1900;
    tm.tm_mon = static_cast<int>(static_cast<unsigned>(date.month())) - 1;
    tm.tm_mday = static_cast<int>(static_cast<unsigned>(date.day()));
    tm.tm_hour = static_cast<int>(time.hours().count());
    tm.tm_min = static_cast<int>(time.minutes().count());
    tm.tm_sec = static_cast<int>(time.seconds().count());
    // With -1 mktime decides by itself whether summer time applies to that date. It counts whole
    // seconds only, so the milliseconds are added to its result afterwards.
    tm.tm_isdst = -1;
    return system_clock::from_time_t(std::mktime(&tm)) + time.subseconds();
}

} // namespace

std::vector<bus::BusReading> RecordedAfter(const std::string &dir, const std::string &name,
                                           uint64_t newestMs, bool *hole) {
    using namespace std::chrono;
    std::vector<bus::BusReading> rows;
    // Zero stands for no reading kept: nothing then counts as missed, and *hole stays as it was.
    if (newestMs == 0) return rows;
    const bus::Clock::time_point newest{milliseconds(newestMs)};
    const link::LocalTime after = link::ToLocalTime(newest);
    const local_days today = floor<days>(link::ToLocalTime(system_clock::now()));
    local_days day = floor<days>(after);
    if (day < today - days(DaysBack)) {
        *hole = true;
        day = today - days(DaysBack);
    }
    for (; day <= today; day += days(1)) {
        const std::string path = DailyFilePath(dir, name, day);
        std::error_code ec;
        // A day without a file adds no rows and leaves *hole alone. With ec given, exists returns
        // false on an error instead of throwing.
        if (!std::filesystem::exists(path, ec)) continue;
        // The first day's file may also hold rows up to the newest reading; the strict comparison
        // leaves them out, that reading included.
        const link::RecReport report = link::ReadRecFile(path, [&](const link::RecRow &row) {
            if (row.time > after) rows.push_back({FromLocal(row.time), row.values});
        });
        // *hole is only ever raised in this function, so the caller has to clear it first.
        if (!report.refused.empty() && report.rows > 0) *hole = true;
    }
    return rows;
}

} // namespace varnik::monitor

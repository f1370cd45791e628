/*
 * Turns a clock reading into wall clock time and writes it as CSV text. The time zone is applied
 * once, in ToLocalTime; the append functions only split and print what they are given, adding to
 * the end of the string.
 */
#include "link/measurement_row.h"

#include <cstdio>
#include <ctime>

namespace varnik::link {

LocalTime ToLocalTime(std::chrono::system_clock::time_point when) {
    using namespace std::chrono;
    // floor rounds down before 1970 too, so the remainder added below stays within 0 to 999 ms.
    const auto second = floor<seconds>(when);
    const std::time_t t = system_clock::to_time_t(second);
    std::tm local{};
    localtime_r(&t, &local);
    // tm counts years from 1900 and months from 0.
    const local_days day{year{local.tm_year + 1900} / (local.tm_mon + 1) / local.tm_mday};
    return day + hours{local.tm_hour} + minutes{local.tm_min} + seconds{local.tm_sec} +
           duration_cast<milliseconds>(when - second);
}

void AppendRowTime(std::string *csv, LocalTime when) {
    using namespace std::chrono;
    const local_days day = floor<days>(when);
    const year_month_day date{day};
    const hh_mm_ss time{when - day};
    char text[40];
    std::snprintf(
        text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03d", static_cast<int>(date.year()),
        static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
        static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
        static_cast<int>(time.seconds().count()), static_cast<int>(time.subseconds().count()));
    csv->append(text);
}

void AppendMeasurementRow(std::string *csv, const RowValues &values, LocalTime when) {
    AppendRowTime(csv, when);
    // Seven values of up to five digits, seven commas, the line feed and the closing zero take 44
    // bytes at most.
    char row[64];
    std::snprintf(row, sizeof row, ",%u,%u,%u,%u,%u,%u,%u\n", values[0], values[1], values[2],
                  values[3], values[4], values[5], values[6]);
    csv->append(row);
}

} // namespace varnik::link

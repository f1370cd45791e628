// The daily files of a sensor by their days, and the removal of old ones.
#include "monitor/daily_rec.h"
#include "monitor/journal.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace varnik::monitor {

namespace fs = std::filesystem;
using namespace std::chrono;

// Name "a" on 5 March 2024 gives "a-2024-03-05.csv". The zero padding is what DailyFileDay expects
// when it reads the day back.
std::string DailyFilePath(const std::string &dir, const std::string &name, local_days day) {
    const year_month_day date{day};
    char text[32];
    std::snprintf(text, sizeof text, "-%04d-%02u-%02u.csv", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return (fs::path(dir) / (name + text)).string();
}

bool DailyFileDay(const std::string &file, const std::string &name, local_days *day) {
    constexpr std::string_view Pattern = "-0000-00-00.csv";
    // The exact length makes the tail as long as Pattern, so the loop's index stays in range, and
    // keeps sensor "a" from claiming the files of "a-b".
    if (file.size() != name.size() + Pattern.size() || !file.starts_with(name)) return false;
    const std::string_view tail = std::string_view(file).substr(name.size());
    for (size_t i = 0; i < Pattern.size(); ++i)
        if (Pattern[i] == '0' ? tail[i] < '0' || tail[i] > '9' : tail[i] != Pattern[i])
            return false;
    // Only digits stand at these places by now, so stoi cannot throw: year at 1, month at 6, day
    // at 9.
    const auto number = [&](size_t at, size_t length) {
        return std::stoi(std::string(tail.substr(at, length)));
    };
    const year_month_day date{year{number(1, 4)}, month(static_cast<unsigned>(number(6, 2))),
                              std::chrono::day(static_cast<unsigned>(number(9, 2)))};
    // Digits alone still allow 2024-02-30; *day is left untouched then.
    if (!date.ok()) return false;
    *day = local_days{date};
    return true;
}

std::vector<std::string> RemoveOldDailyFiles(const std::string &dir, const std::string &name,
                                             local_days today, int keepDays) {
    std::vector<std::string> removed;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string file = it->path().filename().string();
        local_days day;
        // With keepDays 2 on 10 March, the file of 8 March stays and that of 7 March goes. Files
        // of other names or shapes are passed over.
        if (!DailyFileDay(file, name, &day) || day >= today - days{keepDays}) continue;
        std::error_code removing;
        if (fs::remove(it->path(), removing))
            removed.push_back(file);
        else
            Log(PriorityWarning, it->path().string() + " is older than " +
                                     std::to_string(keepDays) +
                                     " days but cannot be removed: " + removing.message());
    }
    // A directory is listed in no set order; sorted, these names run from the oldest day to the
    // newest.
    std::sort(removed.begin(), removed.end());
    return removed;
}

} // namespace varnik::monitor

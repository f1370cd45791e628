/*
 * Plain formatting helpers without state; the date texts are cut from the row time that the link
 * library writes.
 */
#include "spc/text.h"

#include "link/measurement_row.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

namespace varnik::spc {

std::string Grouped(int64_t n) {
    const std::string digits = std::to_string(n < 0 ? -n : n);
    std::string text = n < 0 ? "-" : "";
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where a multiple of three digits is left: in 864000 at index 3, giving
        // "864,000".
        if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
        text += digits[i];
    }
    return text;
}

std::string Counted(int64_t n, const std::string &thing) {
    return Grouped(n) + " " + thing + (n == 1 ? "" : "s");
}

std::string Fixed(double v, int decimals) {
    if (std::isnan(v)) return "-";
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

std::string Percent(int64_t part, int64_t whole) {
    // An empty whole gives "0.0 %" instead of a division by zero.
    return Fixed(whole > 0 ? 100.0 * double(part) / double(whole) : 0.0, 1) + " %";
}

std::string FileName(const std::string &path) {
    return std::filesystem::path(path).filename().string();
}

std::string IsoTime(int64_t chartTime) {
    std::string text;
    link::AppendRowTime(&text, link::LocalTime{std::chrono::milliseconds{chartTime}});
    return text;
}

std::string DateTime(int64_t chartTime) {
    // The first 19 characters end at the seconds; index 10 holds the "T" between date and time.
    std::string text = IsoTime(chartTime).substr(0, 19);
    text[10] = ' ';
    return text;
}

} // namespace varnik::spc

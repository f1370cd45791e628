#include "link/measurement_row.h"

#include "link/image.h"

#include <cstdio>
#include <ctime>

namespace varnik::link {

void AppendMeasurementRow(std::string *csv, std::chrono::system_clock::time_point when) {
    using namespace std::chrono;
    const auto second = floor<seconds>(when);
    const auto millis = duration_cast<milliseconds>(when - second).count();
    const std::time_t t = system_clock::to_time_t(second);
    std::tm local{};
    localtime_r(&t, &local);
    char row[96];
    const size_t n = std::strftime(row, sizeof row, "%Y-%m-%dT%H:%M:%S", &local);
    std::snprintf(row + n, sizeof row - n, ".%03d,%u,%u,%u,%u,%u,%u,%u\n", static_cast<int>(millis),
                  dataR, dataG, dataB, dataX, dataY, dataINT, dataCOL);
    csv->append(row);
}

} // namespace varnik::link

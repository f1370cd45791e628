// Recordings and event logs of any content through their readers: a REC file
// in either form is read row by row, an event log in pieces of any size,
// and what they report agrees with what they handed over.
//
// Input: byte 0 picks the reader (even: REC, odd: event log) and, for the
// log, the size of the pieces; the rest is the file.
#include "link/event_log_reader.h"
#include "link/rec_reader.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>

using namespace varnik;

namespace {

int file = -1; // an in-memory file that each REC input replaces

void ReadRec(std::string_view text) {
    if (ftruncate(file, 0) != 0 ||
        pwrite(file, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size()))
        return;
    long long rows = 0;
    const link::RecReport report = link::ReadRecFile("/proc/self/fd/" + std::to_string(file),
                                                     [&](const link::RecRow &) { ++rows; });
    if (rows != report.rows) std::abort();
    // Only a read error refuses a file after rows; a memory file has none.
    if (!report.refused.empty() && rows != 0) std::abort();
}

void ReadLog(std::string_view text, size_t piece) {
    long long events = 0;
    link::EventLogParser parser([&](const link::LoggedEvent &e) {
        if (e.event.empty() || e.detail.size() > link::EventLogParser::MaxField) std::abort();
        ++events;
    });
    for (size_t at = 0; at < text.size(); at += piece)
        parser.Feed(text.substr(at, piece));
    if (parser.Finish().events != events) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    file = memfd_create("recording", 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char *>(data) + 1, size - 1);
    if (data[0] % 2 == 0)
        ReadRec(text);
    else
        ReadLog(text, data[0] / 2 % 16 + 1);
    return 0;
}

// Reading the monitor's event logs: beside its daily REC files
// "NAME-YYYY-MM-DD.csv" it keeps "NAME-events.csv", a header line
// "time,event,detail", then one event a record, its time as a REC row writes
// it, its detail quoted as in RFC 4180 when it holds a comma, a quote or a
// line break. The events: started, stopped, lost, reconnected,
// ident-changed, parameters, disk-full, write-failed, removed, lent and
// returned (varnik-monitor(1) says what each detail holds). Plain standard
// C++, as the REC reader.
#pragma once

#include "link/measurement_row.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace varnik::link {

struct LoggedEvent {
    LocalTime time;
    std::string event;  // "started", "stopped", "lost", "reconnected", ...
    std::string detail; // free text, may be empty
};

struct EventLogReport {
    long long events = 0;       // events handed over
    long long skipped = 0;      // records that are no event, a cut last one aside
    long long firstSkipped = 0; // the line the first of them starts on, the header being line 1
    bool cutLast = false;       // the file ended inside a record, which was left out
    std::string refused;        // why the file was refused; empty when it was read
};

// Takes an event log's bytes in any pieces, in order, and hands every event
// to `take` as soon as its record is complete. A record that is no event (a
// field too many or too few, another time format, no event name, a field
// longer than MaxField) is skipped and counted.
class EventLogParser {
  public:
    static constexpr size_t MaxField = 4096;

    explicit EventLogParser(std::function<void(const LoggedEvent &)> take);
    void Feed(std::string_view bytes);
    // After the last piece: what was read, or why the log was refused (no
    // header "time,event,detail").
    EventLogReport Finish();

  private:
    void Byte(char c);
    void EndField();
    void EndRecord();

    std::function<void(const LoggedEvent &)> take_;
    EventLogReport report_;
    std::vector<std::string> fields_;
    std::string field_;
    bool quoted_ = false;      // inside a quoted field
    bool quoteSeen_ = false;   // a quote inside a quoted field: its end, or the first of two
    bool overlong_ = false;    // a field of this record was too long
    bool header_ = false;      // the header was read and is right
    long long line_ = 1;       // the line the next byte is on
    long long recordLine_ = 1; // the line the record began on
    long long records_ = 0;
};

// Reads the event log at `path`, the file opened for reading only.
EventLogReport ReadEventLog(const std::string &path,
                            const std::function<void(const LoggedEvent &)> &take);

// The event log beside a daily REC file "NAME-YYYY-MM-DD.csv": the path of
// "NAME-events.csv" in the same folder; empty for a file named otherwise.
std::string EventLogBeside(const std::string &recPath);

} // namespace varnik::link

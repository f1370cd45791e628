/*
 * Turns events into CSV records and appends them to one file. Each event joins a pending text and
 * Write tries to append all of it, so records left by a failure go out in order with the next
 * event, reopening or stop. There is no timer: a failed write is not tried again until one of
 * those calls comes.
 */
#include "monitor/event_log.h"

#include "monitor/append_file.h"
#include "monitor/journal.h"

#include <cstring>

namespace varnik::monitor {

namespace {

constexpr size_t MaxPending = 1 << 20; // bytes of records waiting for a log that fails

// A quote inside is doubled: say "hi" becomes "say ""hi""".
std::string Quoted(const std::string &field) {
    if (field.find_first_of(",\"\r\n") == std::string::npos) return field;
    std::string quoted = "\"";
    for (char c : field) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

class EventLogSink : public Sink {
  public:
    explicit EventLogSink(std::string path) : path_(std::move(path)) {}

    void Event(WallTime when, const std::string &event, const std::string &detail) override {
        // Tested before the record is added, so the text may pass the limit by one record.
        if (pending_.size() < MaxPending)
            pending_ += EventRecord(link::ToLocalTime(when), event, detail);
        else
            ++dropped_;
        Write();
    }
    void Reopen() override {
        // With nothing pending the file stays closed until the next event.
        file_.Close();
        Write();
    }
    void Stopped() override {
        Write();
        file_.Close();
    }

  private:
    void Write() {
        if (pending_.empty()) return;
        int fault = file_.IsOpen() ? 0 : file_.Open(path_, EventLogHeader);
        if (fault == 0) fault = file_.Append(pending_);
        if (fault == 0) return Written();
        file_.Close(); // opened afresh for the next event
        if (!failing_)
            Log(PriorityWarning, path_ + ": cannot write the event log: " + std::strerror(fault) +
                                     "; its events wait until it can be written");
        failing_ = true;
    }
    void Written() {
        pending_.clear();
        // Only the first success after a failure is logged, with the count of lost events before
        // it is reset.
        if (failing_)
            Log(PriorityNotice, path_ + ": the event log is written again" +
                                    (dropped_ > 0 ? "; " + std::to_string(dropped_) +
                                                        " events that did not fit are lost"
                                                  : std::string()));
        failing_ = false;
        dropped_ = 0;
    }

    std::string path_;
    AppendFile file_;
    std::string pending_; // records not yet written
    long long dropped_ = 0;
    bool failing_ = false;
};

} // namespace

std::string EventRecord(link::LocalTime time, const std::string &event, const std::string &detail) {
    std::string record;
    link::AppendRowTime(&record, time);
    // Only the detail is quoted, so the event's word must hold no comma, quote or line break.
    return record + ',' + event + ',' + Quoted(detail) + '\n';
}

std::unique_ptr<Sink> MakeEventLogSink(const std::string &path) {
    return std::make_unique<EventLogSink>(path);
}

} // namespace varnik::monitor

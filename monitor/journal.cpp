#include "monitor/journal.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace varnik::monitor {

namespace {

// systemd names the journal's stream in JOURNAL_STREAM as "device:inode";
// standard error is that stream unless the program's caller redirected it.
bool StderrIsJournal() {
    const char *stream = std::getenv("JOURNAL_STREAM");
    struct stat st {};
    if (!stream || ::fstat(STDERR_FILENO, &st) != 0) return false;
    const std::string expected = std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
    return expected == stream;
}

class JournalSink : public Sink {
  public:
    explicit JournalSink(std::string name) : name_(std::move(name)) {}
    void Event(WallTime, const std::string &event, const std::string &detail) override {
        Log(EventPriority(event, detail),
            name_ + ": " + event + (detail.empty() ? "" : ": " + detail));
    }

  private:
    std::string name_;
};

} // namespace

void Log(Priority priority, const std::string &text) {
    static const bool journal = StderrIsJournal();
    // The priorities are single digits: "<4>".
    std::string line = journal ? std::string{'<', static_cast<char>('0' + priority), '>'}
                               : std::string("varnik-monitor: ");
    line += text;
    std::replace(line.begin(), line.end(), '\n', ' ');
    line += '\n';
    // Standard error that cannot be written leaves nobody to tell.
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
}

Priority EventPriority(const std::string &event, const std::string &detail) {
    const auto says = [&](std::string_view text) { return detail.find(text) != std::string::npos; };
    if (event == "disk-full" || event == "write-failed")
        return says(" rows dropped in ") ? PriorityNotice : PriorityWarning;
    if (event == "bus") {
        if (detail.starts_with("connected")) return PriorityInfo;
        // A refused user, connection or message: the operator must act.
        return says(" refused ") ? PriorityError : PriorityWarning;
    }
    if (says("no sensor answers")) return PriorityWarning;
    for (std::string_view trouble : {"lost", "ident-changed", "dropped"})
        if (event == trouble) return PriorityWarning;
    for (std::string_view action : {"reconnected", "lent", "returned", "removed"})
        if (event == action) return PriorityNotice;
    return PriorityInfo;
}

std::unique_ptr<Sink> MakeJournalSink(const std::string &name) {
    return std::make_unique<JournalSink>(name);
}

} // namespace varnik::monitor

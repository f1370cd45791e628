// Readings into daily REC files, riding out a disk that cannot take them.
#include "monitor/daily_rec.h"

#include "link/measurement_row.h"
#include "monitor/append_file.h"
#include "monitor/journal.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace varnik::monitor {

namespace {

using namespace std::chrono;

constexpr seconds FlushInterval{1};  // a row waits at most so long to be written
constexpr seconds RetryInterval{10}; // while writing fails, so long between two tries

// Whether `interval` has passed since `last`; a clock set back counts as passed.
bool Due(WallTime last, WallTime now, seconds interval) {
    return now < last || now - last >= interval;
}

// "14:07:09" of a wall-clock time.
std::string ClockText(WallTime when) {
    const link::LocalTime local = link::ToLocalTime(when);
    const hh_mm_ss time{floor<seconds>(local - floor<days>(local))};
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(time.hours().count()),
                  static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    return text;
}

class DailyRec : public Sink {
  public:
    DailyRec(std::string dir, std::string name, int keepDays, Tell tell)
        : dir_(std::move(dir)), name_(std::move(name)), keepDays_(keepDays),
          tell_(std::move(tell)) {}

    void Reading(const link::RowValues &values, WallTime when) override {
        const link::LocalTime local = link::ToLocalTime(when);
        FollowDay(floor<days>(local), when);
        link::AppendMeasurementRow(&rows_, values, local);
        ++held_;
        if (Due(lastWrite_, when, FlushInterval)) Write(when);
    }
    void Event(WallTime when, const std::string &, const std::string &) override {
        FollowDay(floor<days>(link::ToLocalTime(when)), when);
        Write(when);
    }
    void Reopen() override { file_.Close(); }
    // The last rows get a try of their own; rows dropped before are told.
    void Stopped() override {
        const WallTime now = system_clock::now();
        lastTry_ = WallTime{};
        Write(now);
        file_.Close();
        if (failing_)
            Log(PriorityWarning, name_ + ": " + DroppedText(now) + "; not written when it stopped");
    }

  private:
    // Rows of the day before are written into its file; the new day's opens
    // with the next write, and the old files go.
    void FollowDay(local_days day, WallTime when) {
        if (day == day_) return;
        Write(when);
        file_.Close();
        day_ = day;
        const std::vector<std::string> removed = RemoveOldDailyFiles(dir_, name_, day, keepDays_);
        if (!removed.empty()) tell_("removed", Joined(removed));
    }

    void Write(WallTime when) {
        if (rows_.empty()) return;
        if (failing_ && !Due(lastTry_, when, RetryInterval)) return Drop(when);
        lastTry_ = when;
        const std::string path = DailyFilePath(dir_, name_, day_);
        int fault = file_.IsOpen() ? 0 : file_.Open(path, link::MeasurementHeader);
        if (fault == 0) fault = file_.Append(rows_);
        if (fault == 0) {
            // The rows are gone before the recovery is told: the event has
            // every sink write again, this one too.
            rows_.clear();
            held_ = 0;
            lastWrite_ = when;
            if (failing_) Recovered(when);
            return;
        }
        file_.Close(); // opened afresh at the next try
        if (!failing_) Fail(fault, when);
        Drop(when);
    }

    void Drop(WallTime when) {
        dropped_ += held_;
        rows_.clear();
        held_ = 0;
        lastWrite_ = when;
    }

    void Fail(int fault, WallTime when) {
        failing_ = true;
        fault_ = fault;
        failedAt_ = when;
        Log(PriorityWarning, name_ + ": cannot write " + DailyFilePath(dir_, name_, day_) + ": " +
                                 std::strerror(fault) +
                                 "; its rows are dropped and counted, writing is tried again "
                                 "every 10 s");
    }

    // "120 rows dropped in 12.4 s from 14:07:09: No space left on device"
    std::string DroppedText(WallTime now) const {
        char text[160];
        std::snprintf(text, sizeof text, "%lld rows dropped in %.1f s from %s: %s", dropped_,
                      duration<double>(now - failedAt_).count(), ClockText(failedAt_).c_str(),
                      std::strerror(fault_));
        return text;
    }

    void Recovered(WallTime when) {
        const std::string detail = DroppedText(when);
        failing_ = false;
        dropped_ = 0;
        tell_(fault_ == ENOSPC || fault_ == EDQUOT ? "disk-full" : "write-failed", detail);
    }

    static std::string Joined(const std::vector<std::string> &names) {
        std::string text;
        for (const std::string &n : names)
            text += (text.empty() ? "" : " ") + n;
        return text;
    }

    const std::string dir_, name_;
    const int keepDays_;
    const Tell tell_;
    AppendFile file_;
    local_days day_{};     // of the open file, and of the rows held
    std::string rows_;     // held back
    long long held_ = 0;   // rows in rows_
    WallTime lastWrite_{}; // of the last write, or of the last rows dropped
    bool failing_ = false;
    int fault_ = 0; // the errno writing failed with first
    WallTime failedAt_{};
    WallTime lastTry_{};
    long long dropped_ = 0;
};

} // namespace

std::unique_ptr<Sink> MakeDailyRecSink(const std::string &dir, const std::string &name,
                                       int keepDays, Tell tell) {
    return std::make_unique<DailyRec>(dir, name, keepDays, std::move(tell));
}

} // namespace varnik::monitor

// A sensor's control-chart rules applied live, against the saved baseline
// its configuration names: each subgroup of the baseline's size is checked
// as it closes with the rules the baseline switches on (spc/, the trends
// window's), and C-No's shares with the share limits. What fires is an
// alarm (alarm_book.h).
//
// A baseline holds only for the sensor and the parameter set it was made
// with. When the sensor tells another identification, or its parameter set
// (the one kept from the run before, until the first read) differs in a
// word of the baseline's fingerprint, the rules pause: the event
// "baseline-stale" names what differs, the active alarms clear, and the
// status says stale with the words. When both match again, the event
// "rules-resumed" tells it and the rules begin afresh.
//
// What it tells goes out through RulesOutput, in the caller's thread: the
// sensor's events, the status of the rules (the alarms topic's payload)
// whenever it changes, and the baseline file's name and text at start and
// when it is read again. Without a baseline it only tells the status none.
#pragma once

#include "bus/alarm_payloads.h"
#include "link/protocol.h"
#include "monitor/alarm_book.h"
#include "monitor/live_subgroups.h"
#include "monitor/settings.h"
#include "spc/baseline_check.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace varnik::monitor {

struct RulesOutput {
    Tell tell;
    std::function<void(const bus::AlarmStatus &status)> status;
    // The file's name (without its folder) and whole text; both empty for
    // no baseline.
    std::function<void(const std::string &file, const std::string &text)> baseline;
};

class LiveRules {
  public:
    LiveRules(const RulesSettings &settings, RulesOutput out);

    // Watching begins: the baseline and the first status go out. `kept` is
    // the parameter set the sensor had when it was last read (nullptr: none
    // known), taken for the sensor's until it is read.
    void Start(const uint16_t *kept, WallTime now);
    // The sensor told its identification.
    void Identified(const std::string &ident, WallTime now);
    // The sensor's parameter set was read (link::ImageWords words). Readings
    // are checked from the first read on.
    void Parameters(const uint16_t *image, WallTime now);
    void Reading(const link::RowValues &values, WallTime when);
    // SIGHUP: the baseline file read again; a changed one replaces the one
    // in use, one that cannot be read leaves it ("baseline-refused").
    void Reload(WallTime now);

    bus::RulesState State() const { return state_; }

  private:
    void Evaluate(WallTime now);
    void Restart();
    void Check(const bus::StatsSummary &summary);
    void CheckShares(const bus::StatsSummary &summary, std::vector<AlarmBook::Fired> *fired) const;
    void Publish(WallTime now) const;

    const std::string file_, fileName_;
    const std::optional<double> cnoLimit_;
    const RulesOutput out_;
    std::shared_ptr<const spc::Baseline> baseline_;
    std::string text_;
    bus::RulesState state_ = bus::RulesState::None;
    std::vector<std::string> staleWords_;
    std::string ident_;                                         // told last
    std::optional<std::array<uint16_t, link::ImageWords>> set_; // kept or read last
    bool read_ = false;                                         // read in this run
    std::optional<spc::BaselineCheck> check_;
    std::optional<LiveSubgroups> subgroups_;
    AlarmBook book_;
};

} // namespace varnik::monitor

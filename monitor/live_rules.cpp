/*
 * Collects a sensor's readings into subgroups, checks each closed one against the baseline and
 * hands what fired to the alarm book. Evaluate decides whether checking is allowed at all: it
 * compares the identification and parameter set known so far with the baseline's and sets state_,
 * which Reading tests. Start, Identified, Parameters and Reload feed it. Nothing here locks, so
 * the calls must not overlap. Start comes first, as it sends the baseline and the first status.
 */
#include "monitor/live_rules.h"

#include "link/image_diff.h"
#include "link/word_names.h"
#include "spc/text.h"

#include <algorithm>
#include <filesystem>

namespace varnik::monitor {

namespace {

constexpr size_t WordsTold = 10; // changed words an event names, the rest counted

std::string Percent(double share) {
    return spc::Fixed(100 * share, 2) + " %";
}

// "27 row 2 CTO: 150 → 180; 28 row 2 INT: 1300 → 1200", the baseline's first.
std::string Changes(const std::vector<link::WordDiff> &changed) {
    std::string text;
    // With 12 changed words, ten are written out and " and 2 more" follows.
    for (size_t i = 0; i < changed.size() && i < WordsTold; ++i)
        text += (i > 0 ? "; " : "") + link::DiffLine(changed[i]);
    if (changed.size() > WordsTold)
        text += " and " + std::to_string(changed.size() - WordsTold) + " more";
    return text;
}

} // namespace

// book_ takes its function from out_, not from out, which has been moved from by then; this works
// because out_ is declared before book_. Restart makes check_ and subgroups_ exist whenever there
// is a baseline, and Reading and Check use them without asking.
LiveRules::LiveRules(const RulesSettings &settings, RulesOutput out)
    : file_(settings.baselineFile),
      fileName_(std::filesystem::path(settings.baselineFile).filename().string()),
      cnoLimit_(settings.cnoLimit), out_(std::move(out)), baseline_(settings.baseline),
      text_(settings.baselineText), book_(std::max(settings.clearAfter, 1), out_.tell) {
    if (baseline_) Restart();
}

void LiveRules::Start(const uint16_t *kept, WallTime now) {
    out_.baseline(baseline_ ? fileName_ : "", baseline_ ? text_ : "");
    if (!baseline_) return Publish(now);
    // The kept set can already make the rules stale, but it leaves read_ false, so no reading is
    // checked on the strength of it.
    if (kept) {
        set_.emplace();
        std::copy_n(kept, link::ImageWords, set_->begin());
    }
    Evaluate(now); // from none: always tells the status
}

void LiveRules::Identified(const std::string &ident, WallTime now) {
    // Kept even without a baseline; Evaluate then returns at once.
    ident_ = ident;
    Evaluate(now);
}

void LiveRules::Parameters(const uint16_t *image, WallTime now) {
    if (!baseline_) return;
    set_.emplace();
    std::copy_n(image, link::ImageWords, set_->begin());
    read_ = true;
    Evaluate(now);
}

void LiveRules::Reading(const link::RowValues &values, WallTime when) {
    // Readings refused here enter no subgroup, so one that closes later holds only readings taken
    // while the rules were checking.
    if (state_ != bus::RulesState::Checking || !read_) return;
    if (const auto summary = subgroups_->Add(values, when)) Check(*summary);
}

void LiveRules::Reload(WallTime now) {
    if (file_.empty()) return;
    // Read into a new object, so that a file that fails leaves baseline_ and text_ as they were.
    auto baseline = std::make_shared<spc::Baseline>();
    std::string why, text;
    if (!spc::ReadBaseline(file_, baseline.get(), &why, &text))
        return out_.tell("baseline-refused", file_ + " read again " + why +
                                                 ": the rules keep the baseline read before");
    // Returns before anything is reset: the open subgroup and the active alarms live on.
    if (text == text_) return; // SIGHUP for the log files' sake: nothing new
    baseline_ = std::move(baseline);
    text_ = std::move(text);
    book_.ClearAll(now, "the baseline was read again");
    out_.tell("baseline", file_ + " read again: rules " + spc::RuleKeywords(baseline_->rules) +
                              ", subgroups of " + spc::SubgroupText(baseline_->subgroup));
    out_.baseline(fileName_, text_);
    // Needed here because Evaluate restarts only on a change of state or words, and check_ and
    // subgroups_ still belong to the baseline just replaced.
    Restart();
    Evaluate(now);
    // Evaluate may have published nothing, yet the alarms were cleared and the file read again.
    Publish(now);
}

// The rules begin afresh: no subgroup before counts.
void LiveRules::Restart() {
    check_.emplace(*baseline_);
    subgroups_.emplace(baseline_->subgroup);
}

// Whether the baseline holds for the sensor and the set known now; a change
// of that is told, and the rules begin afresh.
void LiveRules::Evaluate(WallTime now) {
    if (!baseline_) return;
    std::vector<std::string> words;
    std::string why;
    // An empty identification on either side means unknown, not different. When both are known and
    // differ, the set is not compared, and "identification" is the only stale word.
    if (!baseline_->ident.empty() && !ident_.empty() && ident_ != baseline_->ident) {
        words = {"identification"};
        why = fileName_ + " was made for the sensor \"" + baseline_->ident + "\", this is \"" +
              ident_ + "\"";
    } else if (set_) {
        const auto changed = spc::ChangedWords(baseline_->parameters, set_->data());
        for (const link::WordDiff &d : changed)
            words.push_back(link::WordName(d.word));
        why = fileName_ + " was made with another parameter set: " + Changes(changed);
    }
    const bus::RulesState state =
        words.empty() ? bus::RulesState::Checking : bus::RulesState::Stale;
    // A parameter set read again without news ends here, so it does not throw away the open
    // subgroup. Only the names of the words are compared: another value in a word already named is
    // not told again.
    if (state == state_ && words == staleWords_) return;
    // Tells a return from stale, which is an event, from the first change out of None at the
    // start, which is not.
    const bool wasStale = state_ == bus::RulesState::Stale;
    state_ = state;
    staleWords_ = words;
    Restart();
    if (state == bus::RulesState::Stale) {
        book_.ClearAll(now, "the rules pause");
        out_.tell("baseline-stale", why + ": the rules pause until the set is restored or a "
                                          "baseline of this set is configured");
    } else if (wasStale) {
        out_.tell("rules-resumed", "the sensor and its parameter set are " + fileName_ +
                                       "'s again: the rules check its subgroups afresh");
    }
    Publish(now);
}

void LiveRules::Check(const bus::StatsSummary &summary) {
    const auto subgroups = ChartSubgroups(summary);
    const auto flags = check_->Next(subgroups);
    const std::string readings = " of " + std::to_string(summary.count) + " readings";
    std::vector<AlarmBook::Fired> fired;
    for (int channel = 0; channel < spc::ChartChannels; ++channel) {
        // The limits are asked for this subgroup's own count, since a time span holds however many
        // readings came in it.
        const spc::Limits limits = baseline_->channels[channel].MeanLimits(summary.count);
        const double mean = subgroups[channel].mean;
        for (spc::Rule rule : spc::AllRules)
            if (flags[channel] & rule)
                fired.push_back(
                    {ChannelName(channel), spc::RuleName(rule), mean, limits.low, limits.high,
                     "subgroup mean " + spc::Fixed(mean, 2) + readings + ", limits " +
                         spc::Fixed(limits.low, 2) + " to " + spc::Fixed(limits.high, 2)});
    }
    CheckShares(summary, &fired);
    // The book gets the list even when it is empty. The status carries the subgroup's end as its
    // time, not the clock's.
    if (book_.Subgroup(fired, summary.to)) Publish(summary.to);
}

// The share of none, and of each colour the baseline did not see, against
// the configured limit or the baseline's share plus 3 standard errors.
void LiveRules::CheckShares(const bus::StatsSummary &summary,
                            std::vector<AlarmBook::Fired> *fired) const {
    const auto check = [&](int number, long long count, const std::string &rule) {
        // Shares are fractions while cnoLimit_ is in percent. With a limit of 2, 3 readings of 60
        // give 0.05 against 0.02 and fire; a share equal to the limit does not.
        const double share = double(count) / double(summary.count);
        const double limit =
            cnoLimit_ ? *cnoLimit_ / 100 : spc::ShareLimit(*baseline_, number, summary.count);
        if (share > limit)
            fired->push_back({"CNo", rule, share, 0, limit,
                              Percent(share) + " of " + std::to_string(summary.count) +
                                  " readings, limit " + Percent(limit)});
    };
    check(bus::NoColour, summary.none, "share of none");
    for (int number = 0; number < bus::ColourRows; ++number)
        if (summary.colours[number] > 0 && baseline_->Share(number) == 0)
            check(number, summary.colours[number], "share of colour " + std::to_string(number));
}

// Sends the whole status, so state_, staleWords_ and the book must be up to date before the call.
void LiveRules::Publish(WallTime now) const {
    out_.status({now, state_, baseline_ ? fileName_ : "", staleWords_, book_.Active()});
}

} // namespace varnik::monitor

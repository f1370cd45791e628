// What a consumer makes of the "epoch" and "seq" of one topic's messages,
// as the README's rule for consumers says: a new epoch is taken from its
// first message on; within one epoch a number skipped is a message missed
// (until it comes late), a number seen before is a repeat. A number that
// leaps more than a million ahead is taken for what it carries but moves
// nothing, unless the next message follows on from it: one wild number can
// neither hide the messages after it nor count a million missed.
#pragma once

#include "bus/payloads.h"

#include <set>

namespace varnik::bus {

enum class SeqVerdict {
    First,   // the first message, or the first of a new epoch
    InOrder, // the next one, or one after a hole
    Late,    // one that was counted missed and came after all
    Wild,    // far ahead of the rest: taken, and the count goes on as before
    Repeat   // seen before: to be left out
};

class SequenceCheck {
  public:
    SeqVerdict Check(Stamp stamp);
    long long Missed() const { return missed_; }
    long long Repeated() const { return repeated_; }

  private:
    void Seen(uint64_t seq);

    bool started_ = false;
    uint64_t epoch_ = 0;
    uint64_t last_ = 0;         // the highest number in line
    uint64_t wild_ = 0;         // the last number that leapt, 0 for none
    std::set<uint64_t> recent_; // the numbers last seen, a few thousand
    std::set<uint64_t> holes_;  // numbers counted missed, a few thousand
    long long missed_ = 0, repeated_ = 0;
};

} // namespace varnik::bus

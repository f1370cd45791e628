/*
 * Judges each message by its seq against three memories: last_ for the order, holes_ for numbers
 * still owed and recent_ for repeats. Repeats are sorted out first, then leaps, then progress, so
 * that what is left lies at or behind last_. Both sets are bounded, while the counts of missed and
 * repeated run on across epochs.
 */
#include "bus/sequence_check.h"

namespace varnik::bus {

namespace {

constexpr uint64_t MaxLeap = 1000000;
constexpr size_t Remembered = 4096;

void Bound(std::set<uint64_t> *numbers) {
    while (numbers->size() > Remembered)
        numbers->erase(numbers->begin());
}

} // namespace

SeqVerdict SequenceCheck::Check(Stamp stamp) {
    const uint64_t seq = stamp.seq;
    if (!started_ || stamp.epoch != epoch_) {
        started_ = true;
        epoch_ = stamp.epoch;
        last_ = seq;
        wild_ = 0;
        recent_.clear();
        holes_.clear();
        Seen(seq);
        return SeqVerdict::First;
    }
    if (recent_.contains(seq)) {
        ++repeated_;
        return SeqVerdict::Repeat;
    }
    if (seq > last_ + MaxLeap) {
        const bool followsWild = wild_ != 0 && seq == wild_ + 1;
        Seen(seq);
        wild_ = seq;
        if (!followsWild) return SeqVerdict::Wild;
        last_ = seq; // two in a row: the numbers go on from there
        wild_ = 0;
        return SeqVerdict::InOrder;
    }
    if (seq > last_) {
        // From last_ 10 to seq 14, the numbers 11 to 13 become holes and missed_ grows by 3; a
        // late 12 takes one back.
        for (uint64_t hole = last_ + 1; hole < seq && holes_.size() <= Remembered; ++hole)
            holes_.insert(hole);
        Bound(&holes_);
        missed_ += static_cast<long long>(seq - last_ - 1);
        last_ = seq;
        Seen(seq);
        return SeqVerdict::InOrder;
    }
    if (holes_.erase(seq) > 0) {
        --missed_;
        Seen(seq);
        return SeqVerdict::Late;
    }
    ++repeated_; // older than anything remembered, or a wild one's neighbour
    return SeqVerdict::Repeat;
}

void SequenceCheck::Seen(uint64_t seq) {
    recent_.insert(seq);
    Bound(&recent_);
}

} // namespace varnik::bus

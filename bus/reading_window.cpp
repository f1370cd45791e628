/*
 * Keeps readings in a ring of 60 slots, one for each second of their own time, and answers from
 * the slots alone. Add takes a slot over when a later second lands on it; Rate and LastMinute both
 * read through Recent, which passes over slots gone stale. The window moves with newestMs_ and not
 * with the wall clock.
 */
#include "bus/reading_window.h"

namespace varnik::bus {

namespace {

int64_t Ms(Clock::time_point when) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
}

// Rounds down below zero too, where plain division would put -1 ms and 1 ms into the same second
// 0.
int64_t SecondOf(int64_t ms) {
    return ms >= 0 ? ms / 1000 : (ms - 999) / 1000;
}

} // namespace

void ReadingWindow::Add(const BusReading &reading) {
    const int64_t ms = Ms(reading.when), second = SecondOf(ms);
    if (newestMs_ != INT64_MIN && second <= SecondOf(newestMs_) - Seconds) return;
    newestMs_ = std::max(newestMs_, ms);
    Slot &slot = slots_[static_cast<size_t>(((second % Seconds) + Seconds) % Seconds)];
    if (slot.second != second) slot = Slot{second, 0, ms, {}};
    ++slot.count;
    slot.firstMs = std::min(slot.firstMs, ms);
    uint16_t &code = slot.codes[static_cast<size_t>(CodeOf(reading.values[6]))];
    if (code < UINT16_MAX) ++code;
}

template <class F> void ReadingWindow::Recent(int seconds, F f) const {
    if (newestMs_ == INT64_MIN) return;
    const int64_t newest = SecondOf(newestMs_);
    for (const Slot &slot : slots_)
        if (slot.count > 0 && slot.second <= newest && slot.second > newest - seconds) f(slot);
}

std::optional<Clock::time_point> ReadingWindow::Newest() const {
    if (newestMs_ == INT64_MIN) return std::nullopt;
    return Clock::time_point(std::chrono::milliseconds(newestMs_));
}

std::optional<double> ReadingWindow::Rate(int seconds) const {
    long long count = 0;
    int64_t first = newestMs_;
    Recent(seconds, [&](const Slot &slot) {
        count += slot.count;
        first = std::min(first, slot.firstMs);
    });
    if (count < 2 || newestMs_ <= first) return std::nullopt;
    // Counts the gaps between readings: 11 readings 100 ms apart span 1000 ms and give 10 a
    // second, not 11.
    return double(count - 1) * 1000.0 / double(newestMs_ - first);
}

ReadingWindow::CodeCounts ReadingWindow::LastMinute() const {
    CodeCounts counts{};
    Recent(Seconds, [&](const Slot &slot) {
        for (int c = 0; c < Codes; ++c)
            counts[static_cast<size_t>(c)] += slot.codes[static_cast<size_t>(c)];
    });
    return counts;
}

} // namespace varnik::bus

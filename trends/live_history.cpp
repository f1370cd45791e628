#include "trends/live_history.h"

#include "link/image.h"
#include "link/poll_observers.h"
#include "rte/state_reset.h"
#include "trends/events.h"

#include <chrono>
#include <memory>

namespace varnik::trends {

namespace {

std::unique_ptr<TrendSet> history; // made when first asked for

// The oldest rows go once the history spans more than a day or holds more
// rows than a day at the line's rate.
void DropOld(rte::TrendData &data) {
    const int64_t newest = data.Time(data.End() - 1);
    int64_t first = data.RowAt(newest - LiveSpan);
    first = std::max(first, data.End() - LiveRows);
    if (first > data.First()) data.DropBefore(first);
}

} // namespace

TrendSet &LiveHistory() {
    if (!history) history = std::make_unique<TrendSet>();
    return *history;
}

void KeepLiveHistory() {
    link::ObservePolling({nullptr, &AddLiveRow, nullptr});
    KeepLiveEvents();
}

void AddLiveRow() {
    using namespace link;
    LiveHistory().Append({ToLocalTime(std::chrono::system_clock::now()),
                          {dataR, dataG, dataB, dataX, dataY, dataINT, dataCOL}});
    DropOld(*LiveHistory().Data());
}

namespace {

void ResetLiveHistoryState() {
    history.reset();
}

const rte::StateReset registered(ResetLiveHistoryState);

} // namespace

} // namespace varnik::trends

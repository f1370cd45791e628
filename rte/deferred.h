// Handing work to the GUI thread from another thread, such as a network
// library's: the call runs there at the event loop's next turn.
#pragma once

#include <functional>

namespace varnik::rte {

// Queues `call` to run in the GUI thread; safe from any thread. Without an
// application (before start-up or after exit) the call is dropped.
void PostDeferredCall(std::function<void()> call);

} // namespace varnik::rte

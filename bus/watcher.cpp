// Readings and state as they arrive, with the readings' sequence checked.
#include "bus/watcher.h"

#include <unistd.h>

namespace varnik::bus {

std::string WatchClientId() {
    char host[64] = {};
    gethostname(host, sizeof host - 1);
    return "varnik-watch-" + std::string(host) + "-" + std::to_string(getpid());
}

Watcher::Watcher(BusAccess access, std::string topic, WatchHooks hooks)
    : topic_(std::move(topic)), hooks_(std::move(hooks)),
      client_(std::move(access), WatchClientId(), true,
              {.will = nullptr,
               .connected =
                   [this] {
                       client_.Subscribe(topic_ + "/readings");
                       client_.Subscribe(topic_ + "/state");
                   },
               .status = [this](bool up, const std::string &text) { hooks_.connection(up, text); },
               .message = [this](const std::string &t, const std::string &p) { Message(t, p); },
               .tick = nullptr}) {}

bool Watcher::Start(std::string *error) {
    return client_.Start(error);
}

void Watcher::Stop() {
    client_.Stop();
}

void Watcher::Message(const std::string &topic, const std::string &payload) {
    if (topic == topic_ + "/state") {
        if (const auto state = ParseStatePayload(payload)) hooks_.state(*state);
        return;
    }
    const auto message = ParseReadingsPayload(payload);
    if (!message) return;
    // A seq of 1 after others: the publisher began counting afresh (its
    // spool folder was new).
    if (lastSeq_ != 0 && message->seq <= lastSeq_ && message->seq != 1) {
        if (hooks_.gap) hooks_.gap(-1);
        return;
    }
    if (lastSeq_ != 0 && message->seq > lastSeq_ + 1 && hooks_.gap)
        hooks_.gap(static_cast<long long>(message->seq - lastSeq_ - 1));
    lastSeq_ = message->seq;
    hooks_.readings(message->readings);
}

} // namespace varnik::bus

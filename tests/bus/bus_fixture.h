// What the bus tests share: a subscriber that collects what comes, and a
// publisher's options against a private broker.
#pragma once

#include "bus/client.h"
#include "bus/payloads.h"
#include "bus/publisher.h"
#include "bus/watcher.h"
#include "tests/support/broker.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace testenv {

struct Received {
    std::string topic, payload;
    QJsonObject Json() const { return QJsonDocument::fromJson(payload.c_str()).object(); }
};

// Subscribes to `filter` and keeps every message. A `sessionId` keeps the
// session on the broker (what comes while it is away waits for it).
class Collector {
  public:
    Collector(varnik::bus::BusAccess access, std::string filter, std::string sessionId = "");
    bool WaitFor(const std::function<bool(const std::vector<Received> &)> &done,
                 double seconds = 10);
    std::vector<Received> On(const std::string &topicEnd);
    // The seq of each message on a topic ending so, in the order they came.
    std::vector<uint64_t> Seqs(const std::string &topicEnd);
    std::string Status();
    // True once the broker acknowledged the subscription.
    bool Subscribed() const { return subscribed_; }

  private:
    std::string filter_;
    std::mutex mutex_;
    std::vector<Received> received_;
    std::mutex statusMutex_; // apart, so that WaitFor's test may ask Status()
    std::string status_;
    std::atomic<bool> subscribed_ = false;

  public:
    varnik::bus::BusClient client;
};

// Seqs that rise by one from the first, duplicates left out; false on a hole.
bool NoHole(std::vector<uint64_t> seqs);

// A publisher's options for the sensor NAME at site "test" on `broker`,
// its spool in `folder`, with a short batch.
varnik::bus::PublisherOptions TestPublisher(const Broker &broker, const std::string &folder,
                                            const std::string &name = "line1");

} // namespace testenv

/*
 * Gathers what a broker delivers on one filter, so that a test can wait for it and then examine it
 * by topic ending. The client's callbacks append to the shared list under a mutex, and the waiting
 * and reading methods take the same mutex. A test should wait until the subscription is
 * acknowledged before it lets anything publish. The free functions check a run of numbers for
 * holes and fill in a publisher's options.
 */
#include "tests/bus/bus_fixture.h"

#include <QThread>
#include <algorithm>
#include <chrono>

namespace testenv {

// Without a session id the client gets a generated one and the flag true; with one, that id and
// false. Subscribing happens in the connected callback, so it is done again on a reconnect that
// calls it.
Collector::Collector(varnik::bus::BusAccess access, std::string filter, std::string sessionId)
    : filter_(std::move(filter)),
      client(std::move(access), sessionId.empty() ? varnik::bus::WatchClientId() : sessionId,
             sessionId.empty(),
             {.will = nullptr,
              .connected = [this] { subscribed_ = client.Subscribe(filter_); },
              .ended = nullptr,
              .status =
                  [this](bool, const std::string &text) {
                      std::lock_guard lock(statusMutex_);
                      status_ = text;
                  },
              .message =
                  [this](const std::string &topic, const std::string &payload) {
                      std::lock_guard lock(mutex_);
                      received_.push_back({topic, payload});
                  },
              .tick = nullptr}) {
    std::string error;
    client.Start(&error);
}

// Polls until `done` holds or the time is up. `done` runs with mutex_ held, so it must look at its
// argument and not call On() or Seqs(), which would lock the same mutex again.
bool Collector::WaitFor(const std::function<bool(const std::vector<Received> &)> &done,
                        double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        {
            std::lock_guard lock(mutex_);
            if (done(received_)) return true;
        }
        // Sleeps after the lock is released, so the message callback can append between two looks.
        QThread::msleep(20);
    }
    return false;
}

// Returns copies, which stay valid while more messages arrive. An empty `topicEnd` matches every
// topic.
std::vector<Received> Collector::On(const std::string &topicEnd) {
    std::lock_guard lock(mutex_);
    std::vector<Received> on;
    for (const Received &r : received_)
        if (r.topic.ends_with(topicEnd)) on.push_back(r);
    return on;
}

std::vector<uint64_t> Collector::Seqs(const std::string &topicEnd) {
    std::vector<uint64_t> seqs;
    // A message without a numeric seq counts as 0.
    for (const Received &r : On(topicEnd))
        seqs.push_back(static_cast<uint64_t>(r.Json()["seq"].toDouble()));
    return seqs;
}

std::string Collector::Status() {
    std::lock_guard lock(statusMutex_);
    return status_;
}

bool NoHole(std::vector<uint64_t> seqs) {
    std::sort(seqs.begin(), seqs.end());
    seqs.erase(std::unique(seqs.begin(), seqs.end()), seqs.end());
    // For 5, 7, 6, 6 the sorted set is 5, 6, 7 and 7 - 5 + 1 = 3 is its size; for 5, 8 the span is
    // 4 but the size 2, a hole. The empty test comes first because back() needs an element.
    return seqs.empty() || seqs.back() - seqs.front() + 1 == seqs.size();
}

varnik::bus::PublisherOptions TestPublisher(const Broker &broker, const std::string &folder,
                                            const std::string &name) {
    varnik::bus::PublisherOptions options;
    options.access = broker.Access();
    options.root = varnik::bus::TopicRoot("test", name);
    options.spoolFolder = folder;
    options.batch = std::chrono::milliseconds(200);
    return options;
}

} // namespace testenv

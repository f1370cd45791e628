// The messages of one sensor that the broker has not yet taken, kept on disk
// so that neither a lost broker nor a killed program loses them: one file a
// message in the spool's folder, removed once the broker acknowledged it. The
// folder also keeps each topic's next sequence number, so that numbers go on
// across restarts. Bounded in bytes: past the bound the oldest readings go
// first, then the oldest of the rest. Not thread-safe: its owner locks.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace varnik::bus {

struct Spooled {
    uint64_t order = 0; // the order messages were put in, across restarts
    std::string topic;  // the topic's last level: "readings", "state", ...
    uint64_t seq = 0;
    long long readings = 0; // readings the message holds
    uint64_t bytes = 0;     // its size on disk
};

struct Dropped {
    long long messages = 0;
    long long readings = 0;
    uint64_t firstSeq = 0, lastSeq = 0; // of the readings messages dropped
};

class Spool {
  public:
    // Opens the folder (made when missing) and takes up what a run before
    // left there. False with *error when it cannot be made or read.
    bool Open(const std::string &folder, uint64_t maxBytes, std::string *error);

    // The topic's next sequence number, counted on at once on disk.
    uint64_t TakeSeq(const std::string &topic);

    // Keeps a message. A state message replaces the waiting ones before it,
    // as only the last state counts. Past the bound, drops as the class says
    // and adds what it dropped to *dropped. 0, or the errno of a failed write.
    int Put(const Spooled &message, const std::string &payload, Dropped *dropped);

    // The waiting messages, state messages first, each in the order put.
    std::vector<Spooled> Waiting() const;
    // A waiting message's payload; false when it is gone or unreadable.
    bool Payload(uint64_t order, std::string *payload) const;
    // The broker took the message (or it was dropped): it is forgotten.
    void Remove(uint64_t order);

    uint64_t Bytes() const { return bytes_; }
    size_t Size() const { return messages_.size(); }

  private:
    std::string PathOf(uint64_t order) const;
    void SaveSeqs();
    void DropOldest(bool readingsOnly, uint64_t keep, Dropped *dropped);

    std::string folder_;
    uint64_t maxBytes_ = 0;
    uint64_t nextOrder_ = 1;
    uint64_t bytes_ = 0;
    std::map<uint64_t, Spooled> messages_;
    std::map<std::string, uint64_t> nextSeq_;
};

} // namespace varnik::bus

// The messages of one sensor that the broker has not yet taken, kept on disk
// so that neither a lost broker nor a killed program loses them. They are
// appended, each write synced, to segment files in the spool's folder; a
// segment goes once the broker took (or the bound dropped) all it holds.
// What the broker took is noted in the file "acked", so that a restart
// sends only the rest. The folder also keeps each topic's next sequence
// number and the epoch those numbers count in, so that numbers go on across
// restarts.
//
// Bounded by what the folder takes on disk (every file counted in whole
// 4 KiB blocks, each segment with a block more for the file system's map): past the bound the
// oldest segment goes, its readings dropped and the rest of its messages written again at the end,
// as long as those take less than half the bound; past that they are dropped too. Not thread-safe:
// its owner locks.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace varnik::bus {

struct Spooled {
    uint64_t order = 0; // the order messages were put in, across restarts
    std::string topic;  // the topic's last level: "readings", "state", ...
    uint64_t seq = 0;
    long long readings = 0; // readings the message holds
};

struct Dropped {
    long long messages = 0;
    long long readings = 0;
    uint64_t firstSeq = 0, lastSeq = 0; // of the readings messages dropped
};

class Spool {
  public:
    Spool() = default;
    Spool(const Spool &) = delete;
    Spool &operator=(const Spool &) = delete;
    ~Spool();

    // Opens the folder (made when missing) and takes up what a run before
    // left there; a segment cut short by a crash is cut back to its last
    // whole message. False with *error when it cannot be made or read.
    bool Open(const std::string &folder, uint64_t maxBytes, std::string *error);

    // What the numbers count in: the time (ms since 1970) the folder's
    // numbering began. It stays while the numbers go on.
    uint64_t Epoch() const { return epoch_; }
    // The topic's next sequence number, counted on at once on disk.
    uint64_t TakeSeq(const std::string &topic);
    // The topic's numbers go on from `next` at least; kept on disk.
    void SkipTo(const std::string &topic, uint64_t next);
    // A number `ahead` above the topic's next, for a last will, kept on disk:
    // the next Open counts on above it, as the will may have gone out.
    uint64_t ReserveWill(const std::string &topic, uint64_t ahead);

    // Keeps a message. A state message replaces the waiting one before it,
    // as only the last state counts. Past the bound, drops as the class says
    // and adds what it dropped to *dropped. 0, or the errno of a failed
    // write, which leaves the spool as it was.
    int Put(const Spooled &message, const std::string &payload, Dropped *dropped);

    // The first `count` waiting messages not in `skip`: the state first,
    // then the rest in the order put.
    std::vector<Spooled> Next(size_t count, const std::set<uint64_t> &skip) const;
    // A waiting message's payload; false when it is gone or unreadable.
    bool Payload(uint64_t order, std::string *payload);
    // The broker took the message (or it was dropped): it is forgotten.
    void Remove(uint64_t order);

    // What the folder takes on disk, in whole blocks.
    uint64_t Bytes() const;
    size_t Size() const { return entries_.size(); }
    // The time of the newest reading ever kept here, as its message told it
    // in NewestReading(); 0 when none was.
    uint64_t NewestReading() const { return newestReading_; }
    void NoteNewestReading(uint64_t msSince1970);

  private:
    struct Entry {
        uint64_t segment = 0, offset = 0; // where its payload is
        uint32_t bytes = 0;               // the payload's size
        uint32_t recordBytes = 0;
        std::string topic;
        uint64_t seq = 0;
        long long readings = 0;
    };
    struct Segment {
        uint64_t size = 0;
        size_t live = 0; // its messages still waiting
    };

    void ReadSegment(uint64_t id, const std::set<uint64_t> &acked, std::string *keptAcks);
    int Append(const Entry &entry, uint64_t order, const std::string &payload);
    int NewSegment();
    void SaveNumbers();
    void Forget(uint64_t order, bool ack);
    void CloseSegment(uint64_t id);
    void Evict(Dropped *dropped);
    std::string SegmentPath(uint64_t id) const;

    std::string folder_;
    uint64_t maxBytes_ = 0;
    uint64_t segmentLimit_ = 0; // bytes a segment takes before the next begins
    uint64_t epoch_ = 0;
    uint64_t nextOrder_ = 1;
    uint64_t newestReading_ = 0;
    uint64_t acksBytes_ = 0;
    std::map<std::string, uint64_t> nextSeq_;
    std::map<std::string, uint64_t> wills_; // by topic, the number of the will armed
    std::map<uint64_t, Entry> entries_;     // waiting, by order
    uint64_t stateOrder_ = 0;               // the waiting state message, 0 for none
    std::map<uint64_t, Segment> segments_;
    uint64_t current_ = 0; // the segment appended to; 0 before the first
    int writeFd_ = -1;
    int acksFd_ = -1;
    uint64_t readSegment_ = 0; // the segment readFd_ has open
    int readFd_ = -1;
};

} // namespace varnik::bus

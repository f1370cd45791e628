// Segment files are "NNNNNNNNNNNNNNNN.seg", numbered as they begin. The file
// "acked" lists the orders the broker took (8 bytes each); "numbers" holds
// the epoch, each topic's next seq and the newest reading's time as lines
// "key value".
#include "bus/spool.h"

#include "bus/spool_record.h"
#include "rte/file_write.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace varnik::bus {

namespace {

constexpr char NumbersFile[] = "numbers";
constexpr char AcksFile[] = "acked";
constexpr char Suffix[] = ".seg";
constexpr uint64_t Block = 4096;
constexpr uint64_t MinSegment = 4 * Block;
constexpr uint64_t MaxSegment = 4 << 20;

uint64_t InBlocks(uint64_t bytes) {
    return (bytes + Block - 1) / Block * Block;
}

std::string ReadAll(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// With O_APPEND a write goes to the end as it is at that moment, so after an ftruncate the next
// record follows the cut without a gap.
int OpenAppend(const std::string &path) {
    return ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
}

void CloseFd(int *fd) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
}

uint64_t NowMs() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::system_clock::now().time_since_epoch())
                                     .count());
}

} // namespace

Spool::~Spool() {
    CloseFd(&writeFd_);
    CloseFd(&acksFd_);
    CloseFd(&readFd_);
}

bool Spool::Open(const std::string &folder, uint64_t maxBytes, std::string *error) {
    folder_ = folder;
    maxBytes_ = maxBytes;
    // Eviction gives up a whole segment at a time, so an eighth of the bound limits what goes at
    // once: a bound of 1 MB gives segments of 128 KB, while 100 MB would give 12.5 MB and is held
    // to 4 MB.
    segmentLimit_ = std::clamp(maxBytes / 8, MinSegment, MaxSegment);
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        *error = "cannot make the spool folder " + folder + ": " + ec.message();
        return false;
    }
    std::istringstream numbers(ReadAll(fs::path(folder) / NumbersFile));
    std::string key;
    uint64_t value = 0;
    // A topic's plain line overwrites its number and a will line only raises it, so SaveNumbers
    // must write the wills last. With state at 501 and its will at 1501 the next state is 1502,
    // since the broker may have sent that will.
    while (numbers >> key >> value) {
        if (key == "epoch")
            epoch_ = value;
        else if (key == "newest")
            newestReading_ = value;
        else if (key.starts_with("will:"))
            nextSeq_[key.substr(5)] = std::max(nextSeq_[key.substr(5)], value + 1);
        else
            nextSeq_[key] = value;
    }
    std::set<uint64_t> acked;
    const std::string acks = ReadAll(fs::path(folder) / AcksFile);
    for (size_t at = 0; at + 8 <= acks.size(); at += 8) {
        uint64_t order;
        std::memcpy(&order, acks.data() + at, 8);
        acked.insert(order);
    }
    std::set<uint64_t> ids;
    for (const auto &entry : fs::directory_iterator(folder, ec)) {
        uint64_t id = 0;
        if (entry.path().extension() == Suffix &&
            std::sscanf(entry.path().stem().c_str(), "%lx", &id) == 1 && id > 0)
            ids.insert(id);
    }
    if (ec) {
        *error = "cannot read the spool folder " + folder + ": " + ec.message();
        return false;
    }
    // What the broker took of the segments that are left is written anew;
    // the rest of the list is of segments gone.
    std::string kept;
    // The ids must ascend: the last segment read leaves current_ at the highest id, and a later
    // state replaces an earlier one.
    for (uint64_t id : ids)
        ReadSegment(id, acked, &kept);
    if (epoch_ == 0) epoch_ = NowMs();
    const std::string acksPath = (fs::path(folder) / AcksFile).string();
    // nextOrder_ is rebuilt from the records found in the segments, so an order can come into use
    // again; an old ack left in the list would then strike out a new message at the next start.
    if (const int fault = rte::ReplaceFile(acksPath, kept)) {
        *error = "cannot write in the spool folder " + folder + ": " + std::strerror(fault);
        return false;
    }
    acksBytes_ = kept.size();
    acksFd_ = OpenAppend(acksPath);
    SaveNumbers();
    return true;
}

// Takes up a segment's messages that the broker did not take; one left
// empty goes.
void Spool::ReadSegment(uint64_t id, const std::set<uint64_t> &acked, std::string *keptAcks) {
    const std::string path = SegmentPath(id);
    const std::string bytes = ReadAll(path);
    size_t at = 0;
    current_ = id;
    Segment &segment = segments_[id];
    while (at < bytes.size()) {
        const auto record = DecodeSpoolRecord(std::string_view(bytes).substr(at));
        if (!record) break;
        nextOrder_ = std::max(nextOrder_, record->order + 1);
        uint64_t &next = nextSeq_[record->topic];
        next = std::max(next, record->seq + 1);
        if (acked.contains(record->order)) {
            keptAcks->append(reinterpret_cast<const char *>(&record->order), 8);
        } else {
            Entry entry{id,
                        at + record->payloadOffset,
                        static_cast<uint32_t>(record->payloadBytes),
                        static_cast<uint32_t>(record->recordBytes),
                        record->topic,
                        record->seq,
                        record->readings};
            entries_[record->order] = entry;
            ++segment.live;
            if (record->topic == "state") {
                // The new entry is already counted in live, so forgetting an older state of this
                // same segment cannot close it while it is being read. No ack is written, as the
                // list is opened only after the segments are read.
                if (stateOrder_ != 0) Forget(stateOrder_, false);
                stateOrder_ = record->order;
            }
        }
        at += record->recordBytes;
    }
    std::error_code ec;
    if (at < bytes.size()) fs::resize_file(path, at, ec); // the tail a crash cut short
    segment.size = at;
    if (segment.live == 0) CloseSegment(id);
}

std::string Spool::SegmentPath(uint64_t id) const {
    char name[32];
    std::snprintf(name, sizeof name, "%016lx%s", id, Suffix);
    return (fs::path(folder_) / name).string();
}

// Numbers start at 1, since Evict reads a firstSeq of 0 as none yet. The next number is saved
// before this one is used, so a crash in between leaves a hole and not a number used twice.
uint64_t Spool::TakeSeq(const std::string &topic) {
    uint64_t &next = nextSeq_[topic];
    if (next == 0) next = 1;
    const uint64_t seq = next++;
    SaveNumbers();
    return seq;
}

void Spool::SkipTo(const std::string &topic, uint64_t next) {
    if (nextSeq_[topic] >= next) return;
    nextSeq_[topic] = next;
    SaveNumbers();
}

// Sets the will's number without moving the topic's own: with next at 501 and ahead 1000 the will
// gets 1501, and 501 to 1500 remain for messages below it. It is saved at once, so that a restart
// after a crash counts on above the will.
uint64_t Spool::ReserveWill(const std::string &topic, uint64_t ahead) {
    uint64_t &next = nextSeq_[topic];
    if (next == 0) next = 1;
    const uint64_t will = next + ahead;
    wills_[topic] = will;
    SaveNumbers();
    return will;
}

// Changes memory only; the time reaches the disk with the next SaveNumbers, such as that of the
// next TakeSeq.
void Spool::NoteNewestReading(uint64_t msSince1970) {
    newestReading_ = std::max(newestReading_, msSince1970);
}

void Spool::SaveNumbers() {
    std::string text =
        "epoch " + std::to_string(epoch_) + "\nnewest " + std::to_string(newestReading_) + "\n";
    for (const auto &[topic, next] : nextSeq_)
        text += topic + " " + std::to_string(next) + "\n";
    for (const auto &[topic, will] : wills_)
        text += "will:" + topic + " " + std::to_string(will) + "\n";
    // A failed write only risks numbers used twice after a restart, which
    // the messages in the spool then still mend.
    (void)rte::ReplaceFile((fs::path(folder_) / NumbersFile).string(), text);
}

int Spool::NewSegment() {
    CloseFd(&writeFd_);
    current_ = std::max(current_, segments_.empty() ? 0 : segments_.rbegin()->first) + 1;
    writeFd_ = OpenAppend(SegmentPath(current_));
    if (writeFd_ < 0) return errno;
    segments_[current_] = {};
    return 0;
}

// Appends a record and syncs it; a failed write is cut off again.
int Spool::Append(const Entry &entry, uint64_t order, const std::string &payload) {
    // A new segment begins when none is open for writing, as after Open, or when the payload would
    // pass the limit. The test for size above 0 keeps an empty segment in use even for a payload
    // larger than the limit.
    const auto it = segments_.find(current_);
    if (writeFd_ < 0 || it == segments_.end() ||
        (it->second.size > 0 && it->second.size + payload.size() > segmentLimit_)) {
        if (const int fault = NewSegment()) return fault;
    }
    Segment &segment = segments_[current_];
    const std::string record =
        EncodeSpoolRecord(order, entry.seq, entry.readings, entry.topic, payload);
    int fault = rte::AppendAll(writeFd_, record);
    if (fault == 0 && ::fdatasync(writeFd_) != 0) fault = errno;
    if (fault != 0) {
        // A torn record would stop ReadSegment at the next start and cost the records behind it.
        // If the cut fails, the file is closed, so that the next Append begins a new segment.
        if (::ftruncate(writeFd_, static_cast<off_t>(segment.size)) != 0) CloseFd(&writeFd_);
        return fault;
    }
    Entry kept = entry;
    kept.segment = current_;
    kept.offset = segment.size + DecodeSpoolRecord(record)->payloadOffset;
    kept.bytes = static_cast<uint32_t>(payload.size());
    kept.recordBytes = static_cast<uint32_t>(record.size());
    segment.size += record.size();
    ++segment.live;
    entries_[order] = kept;
    if (kept.topic == "state") {
        // The older state goes only once the new one is synced: a crash in between leaves both,
        // and ReadSegment keeps the later.
        if (stateOrder_ != 0) Forget(stateOrder_, true);
        stateOrder_ = order;
    }
    return 0;
}

// Evicts only after the write, so the spool may pass its bound until Evict returns. A failed write
// leaves nextOrder_ as it was and evicts nothing.
int Spool::Put(const Spooled &message, const std::string &payload, Dropped *dropped) {
    Entry entry;
    entry.topic = message.topic;
    entry.seq = message.seq;
    entry.readings = message.readings;
    if (const int fault = Append(entry, nextOrder_, payload)) return fault;
    ++nextOrder_;
    Evict(dropped);
    return 0;
}

// Past the bound, the oldest segments go, as the class says.
void Spool::Evict(Dropped *dropped) {
    while (Bytes() > maxBytes_ && segments_.size() > 1) {
        const uint64_t oldest = segments_.begin()->first;
        uint64_t rest = 0; // the bytes of messages other than readings
        for (const auto &[order, entry] : entries_)
            if (entry.topic != "readings") rest += entry.recordBytes;
        // Messages other than readings are written again at the end, which pays only while they
        // are few. With a bound of 100 MB, 49 MB of them are carried on; from 50 MB they are
        // dropped too, or the loop would copy much and free little.
        const bool keepRest = rest < maxBytes_ / 2;
        std::vector<uint64_t> orders;
        for (auto it = entries_.begin(); it != entries_.end() && it->second.segment == oldest; ++it)
            orders.push_back(it->first);
        for (uint64_t order : orders) {
            // A copy, because the entry in the map goes: when a state is carried on, Append itself
            // forgets the old one, and the Forget after it finds nothing.
            const Entry entry = entries_.at(order);
            std::string payload;
            // The copy keeps its seq and is synced before the original goes, so a crash between
            // the two gives a repeat and no loss. If reading or writing fails, the message counts
            // as dropped.
            if (entry.topic != "readings" && keepRest && Payload(order, &payload) &&
                Append(entry, nextOrder_, payload) == 0) {
                ++nextOrder_;
                Forget(order, true);
                continue;
            }
            if (entry.topic == "readings") {
                if (dropped->firstSeq == 0) dropped->firstSeq = entry.seq;
                dropped->lastSeq = entry.seq;
                dropped->readings += entry.readings;
            }
            ++dropped->messages;
            Forget(order, true);
        }
        // Forget leaves a segment that empties while it is the current one; once another has taken
        // its place, it is removed here.
        if (segments_.contains(oldest)) CloseSegment(oldest); // none of it is left waiting
    }
}

std::vector<Spooled> Spool::Next(size_t count, const std::set<uint64_t> &skip) const {
    std::vector<Spooled> next;
    auto add = [&](uint64_t order, const Entry &entry) {
        if (next.size() < count && !skip.contains(order))
            next.push_back({order, entry.topic, entry.seq, entry.readings});
    };
    if (stateOrder_ != 0) add(stateOrder_, entries_.at(stateOrder_));
    for (auto it = entries_.begin(); it != entries_.end() && next.size() < count; ++it)
        if (it->first != stateOrder_) add(it->first, it->second);
    return next;
}

bool Spool::Payload(uint64_t order, std::string *payload) {
    const auto it = entries_.find(order);
    if (it == entries_.end()) return false;
    const Entry &entry = it->second;
    if (readSegment_ != entry.segment || readFd_ < 0) {
        CloseFd(&readFd_);
        readFd_ = ::open(SegmentPath(entry.segment).c_str(), O_RDONLY | O_CLOEXEC);
        readSegment_ = entry.segment;
        if (readFd_ < 0) return false;
    }
    payload->resize(entry.bytes);
    size_t done = 0;
    while (done < entry.bytes) {
        const ssize_t n = ::pread(readFd_, payload->data() + done, entry.bytes - done,
                                  static_cast<off_t>(entry.offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

void Spool::Remove(uint64_t order) {
    Forget(order, true);
}

// The message is no longer waiting; `ack` notes it in "acked". A segment
// none of whose messages wait goes, unless it is the one appended to.
void Spool::Forget(uint64_t order, bool ack) {
    const auto it = entries_.find(order);
    if (it == entries_.end()) return;
    const uint64_t id = it->second.segment;
    entries_.erase(it);
    if (order == stateOrder_) stateOrder_ = 0;
    // No sync follows, unlike in Append: an ack lost in a crash only brings the message again
    // under its old seq.
    if (ack && acksFd_ >= 0 &&
        rte::AppendAll(acksFd_, std::string_view(reinterpret_cast<const char *>(&order), 8)) == 0)
        acksBytes_ += 8;
    const auto segment = segments_.find(id);
    if (segment == segments_.end()) return;
    if (--segment->second.live == 0 && (id != current_ || entries_.empty())) CloseSegment(id);
    if (entries_.empty() && acksFd_ >= 0 && ::ftruncate(acksFd_, 0) == 0) acksBytes_ = 0;
}

void Spool::CloseSegment(uint64_t id) {
    // A removed file keeps its disk space while a descriptor is open on it, so both are closed
    // first.
    if (id == readSegment_) CloseFd(&readFd_);
    if (id == current_) CloseFd(&writeFd_);
    segments_.erase(id);
    std::error_code ec;
    fs::remove(SegmentPath(id), ec);
}

// Counts segments whole, as a message taken out of one frees nothing until the file goes. With 24
// bytes of acks and one segment of 5000 bytes this gives 8192 + 12288 = 20480.
uint64_t Spool::Bytes() const {
    uint64_t bytes = InBlocks(acksBytes_) + Block; // and the numbers
    // A segment written in many synced appends may take a block more for
    // the file system's map of where its parts lie.
    for (const auto &[id, segment] : segments_)
        bytes += InBlocks(segment.size) + Block;
    return bytes;
}

} // namespace varnik::bus

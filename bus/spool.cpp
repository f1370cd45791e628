// A message file is "<order>.msg": a line "topic seq readings", then the
// payload. The file "sequence" holds a line "topic next" per topic.
#include "bus/spool.h"

#include "rte/file_write.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace varnik::bus {

namespace {

constexpr char SeqFile[] = "sequence";
constexpr char Suffix[] = ".msg";

std::string ReadAll(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The header of a message file into *message; false for a file that is no message.
bool ReadHeader(const fs::path &path, Spooled *message) {
    std::ifstream in(path);
    return static_cast<bool>(in >> message->topic >> message->seq >> message->readings);
}

} // namespace

bool Spool::Open(const std::string &folder, uint64_t maxBytes, std::string *error) {
    folder_ = folder;
    maxBytes_ = maxBytes;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        *error = "cannot make the spool folder " + folder + ": " + ec.message();
        return false;
    }
    std::istringstream seqs(ReadAll(fs::path(folder) / SeqFile));
    std::string topic;
    uint64_t next = 0;
    while (seqs >> topic >> next)
        nextSeq_[topic] = next;
    for (const auto &entry : fs::directory_iterator(folder, ec)) {
        const fs::path &path = entry.path();
        Spooled message;
        if (path.extension() != Suffix) continue;
        if (std::sscanf(path.stem().c_str(), "%lu", &message.order) != 1 ||
            !ReadHeader(path, &message)) {
            fs::remove(path, ec); // a file cut short by a crash before its rename
            continue;
        }
        message.bytes = entry.file_size(ec);
        bytes_ += message.bytes;
        nextOrder_ = std::max(nextOrder_, message.order + 1);
        nextSeq_[message.topic] = std::max(nextSeq_[message.topic], message.seq + 1);
        messages_[message.order] = message;
    }
    if (ec) *error = "cannot read the spool folder " + folder + ": " + ec.message();
    return !ec;
}

uint64_t Spool::TakeSeq(const std::string &topic) {
    uint64_t &next = nextSeq_[topic];
    if (next == 0) next = 1;
    const uint64_t seq = next++;
    SaveSeqs();
    return seq;
}

void Spool::SaveSeqs() {
    std::string text;
    for (const auto &[topic, next] : nextSeq_)
        text += topic + " " + std::to_string(next) + "\n";
    // A failed write only risks numbers used twice after a restart, which
    // the messages in the spool then still mend.
    (void)rte::ReplaceFile((fs::path(folder_) / SeqFile).string(), text);
}

std::string Spool::PathOf(uint64_t order) const {
    char name[32];
    std::snprintf(name, sizeof name, "%020lu%s", order, Suffix);
    return (fs::path(folder_) / name).string();
}

int Spool::Put(const Spooled &message, const std::string &payload, Dropped *dropped) {
    Spooled kept = message;
    kept.order = nextOrder_++;
    const std::string header =
        kept.topic + " " + std::to_string(kept.seq) + " " + std::to_string(kept.readings) + "\n";
    if (const int error = rte::ReplaceFile(PathOf(kept.order), header + payload)) return error;
    if (kept.topic == "state")
        for (const Spooled &old : Waiting())
            if (old.topic == "state") Remove(old.order);
    kept.bytes = header.size() + payload.size();
    bytes_ += kept.bytes;
    messages_[kept.order] = kept;
    DropOldest(true, kept.order, dropped);
    DropOldest(false, kept.order, dropped);
    return 0;
}

void Spool::DropOldest(bool readingsOnly, uint64_t keep, Dropped *dropped) {
    for (auto it = messages_.begin(); bytes_ > maxBytes_ && it != messages_.end();) {
        const Spooled message = (it++)->second;
        if (message.order == keep || (readingsOnly && message.topic != "readings")) continue;
        if (message.topic == "readings") {
            if (dropped->firstSeq == 0) dropped->firstSeq = message.seq;
            dropped->lastSeq = message.seq;
            dropped->readings += message.readings;
        }
        ++dropped->messages;
        Remove(message.order);
    }
}

std::vector<Spooled> Spool::Waiting() const {
    std::vector<Spooled> waiting;
    for (const auto &[order, message] : messages_)
        if (message.topic == "state") waiting.push_back(message);
    for (const auto &[order, message] : messages_)
        if (message.topic != "state") waiting.push_back(message);
    return waiting;
}

bool Spool::Payload(uint64_t order, std::string *payload) const {
    if (!messages_.contains(order)) return false;
    const std::string text = ReadAll(PathOf(order));
    const size_t line = text.find('\n');
    if (line == std::string::npos) return false;
    *payload = text.substr(line + 1);
    return true;
}

void Spool::Remove(uint64_t order) {
    const auto it = messages_.find(order);
    if (it == messages_.end()) return;
    bytes_ -= it->second.bytes;
    messages_.erase(it);
    std::error_code ec;
    fs::remove(PathOf(order), ec); // one left behind is sent again after a restart
}

} // namespace varnik::bus

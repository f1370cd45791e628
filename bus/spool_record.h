// One message as a segment file of the spool holds it: a fixed head (a mark,
// the payload's size, order, seq, readings, the topic's size), the topic,
// the payload, and a CRC-32 of all before it, so that a message cut short or
// damaged by a crash is known as such.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace varnik::bus {

struct SpoolRecord {
    uint64_t order = 0;
    uint64_t seq = 0;
    long long readings = 0;
    std::string topic;
    size_t payloadOffset = 0; // within the record
    size_t payloadBytes = 0;
    size_t recordBytes = 0;
};

// The bytes of a record.
std::string EncodeSpoolRecord(uint64_t order, uint64_t seq, long long readings,
                              const std::string &topic, std::string_view payload);

// The record at the start of `bytes`; none when it is cut short or damaged.
std::optional<SpoolRecord> DecodeSpoolRecord(std::string_view bytes);

} // namespace varnik::bus

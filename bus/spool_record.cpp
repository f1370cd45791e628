/*
 * Turns one message into a record's bytes and back. Encoding lays head, topic and payload into one
 * string and seals it with the checksum; decoding reads the same fields by offset, works out the
 * record's length from them and accepts it only when the checksum agrees. The offsets are written
 * out as numbers in the decoder, so a field that changes width or place has to change in both
 * functions and in HeadBytes.
 */
#include "bus/spool_record.h"

#include <cstring>
#include <zlib.h>

namespace varnik::bus {

namespace {

constexpr uint32_t Mark = 0x31525356; // "VSR1"
constexpr size_t HeadBytes = 4 + 4 + 8 + 8 + 8 + 1;
constexpr size_t CrcBytes = 4;
constexpr size_t MaxTopic = 255;

// Values go out in the machine's own byte order, and Get reads them back the same way.
template <class T> void Put(std::string *out, T value) {
    out->append(reinterpret_cast<const char *>(&value), sizeof value);
}

template <class T> T Get(std::string_view bytes, size_t at) {
    T value;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

uint32_t Crc(std::string_view bytes) {
    return static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef *>(bytes.data()), static_cast<uInt>(bytes.size())));
}

} // namespace

std::string EncodeSpoolRecord(uint64_t order, uint64_t seq, long long readings,
                              const std::string &topic, std::string_view payload) {
    // The topic's size is stored in one byte, so a longer topic is cut to 255 bytes.
    const std::string_view name = std::string_view(topic).substr(0, MaxTopic);
    std::string out;
    out.reserve(HeadBytes + name.size() + payload.size() + CrcBytes);
    Put(&out, Mark);
    Put(&out, static_cast<uint32_t>(payload.size()));
    Put(&out, order);
    Put(&out, seq);
    Put(&out, static_cast<int64_t>(readings));
    Put(&out, static_cast<uint8_t>(name.size()));
    out.append(name);
    out.append(payload);
    Put(&out, Crc(out));
    return out;
}

std::optional<SpoolRecord> DecodeSpoolRecord(std::string_view bytes) {
    if (bytes.size() < HeadBytes || Get<uint32_t>(bytes, 0) != Mark) return std::nullopt;
    SpoolRecord record;
    record.payloadBytes = Get<uint32_t>(bytes, 4);
    record.order = Get<uint64_t>(bytes, 8);
    record.seq = Get<uint64_t>(bytes, 16);
    record.readings = Get<int64_t>(bytes, 24);
    const size_t topicBytes = Get<uint8_t>(bytes, 32);
    record.payloadOffset = HeadBytes + topicBytes;
    record.recordBytes = record.payloadOffset + record.payloadBytes + CrcBytes;
    // A 5-byte topic with a 10-byte payload makes 33 + 5 + 10 + 4 = 52 bytes; with fewer at hand,
    // the checksum would be read past the end.
    if (bytes.size() < record.recordBytes) return std::nullopt;
    const size_t crcAt = record.recordBytes - CrcBytes;
    if (Get<uint32_t>(bytes, crcAt) != Crc(bytes.substr(0, crcAt))) return std::nullopt;
    record.topic = bytes.substr(HeadBytes, topicBytes);
    return record;
}

} // namespace varnik::bus

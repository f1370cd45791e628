/*
 * Puts a sensor's state and a viewer's counts into sentences. The sentence is chosen by the state
 * first and by the will flag after that, with the time and the sensor's name filled in by small
 * helpers. Printable works on its own, byte by byte, on whatever text it is given.
 */
#include "bus/state_text.h"

#include "link/measurement_row.h"

#include <cstdio>

namespace varnik::bus {

namespace {

std::string Sensor(const BusState &s) {
    return (s.ident.empty() ? std::string("no identification") : s.ident) + " on " + s.port;
}

} // namespace

std::string LocalTimeText(Clock::time_point when) {
    std::string text;
    link::AppendRowTime(&text, link::ToLocalTime(when));
    // Date, one separator and time to the second are 10 + 1 + 8 = 19 characters; what follows is
    // cut off.
    text[10] = ' ';
    return text.substr(0, 19);
}

std::string StateText(const BusState &s) {
    const std::string since = s.since ? " since " + LocalTimeText(*s.since) : "";
    switch (s.state) {
    case SensorState::Online: return "sensor online" + since + ": " + Sensor(s);
    case SensorState::Lost: return "sensor lost" + since + ": " + s.detail + " (" + Sensor(s) + ")";
    default: break;
    }
    // Any state but online and lost ends up here, and only the will flag tells a dead monitor from
    // a stopped one.
    if (s.will)
        return "monitor dead: its connection to the broker ended (the last state was for " +
               Sensor(s) + ")";
    return "monitor stopped" + (s.since ? " at " + LocalTimeText(*s.since) : "") + ": " + Sensor(s);
}

std::string CountsText(const WatchCounts &c) {
    return std::to_string(c.missed) + " readings messages missed, " + std::to_string(c.repeated) +
           " repeated, " + std::to_string(c.refused) + " refused";
}

std::string Printable(const std::string &text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // After the last byte 0 stands in for the next one, so a final 0xc2 is not taken for half
        // a control character.
        const auto next = static_cast<unsigned char>(i + 1 < text.size() ? text[i + 1] : 0);
        if (c == 0xc2 && next >= 0x80 && next <= 0x9f) { // a C1 control character in UTF-8
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\u%04x", next);
            out += hex;
            ++i;
            continue;
        }
        // Bytes from 0x80 up pass as they are, which keeps other UTF-8 characters whole. The
        // backslash is held back so that a real "\n" in the text cannot be mistaken for an escaped
        // newline.
        if (c >= 0x20 && c != 0x7f && c != '\\') {
            out += static_cast<char>(c);
            continue;
        }
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case 0x1b: out += "\\e"; break;
        default: {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
        }
    }
    return out;
}

} // namespace varnik::bus

// Where the plant bus is: a broker's URL as the operator writes it,
// "mqtt://[user@]host[:port]" or "mqtts://[user@]host[:port]" (TLS), and for
// a reader the topic root of one sensor after it:
// "mqtt://host/varnik/v1/SITE/NAME". A password in the URL is refused: it
// would stand on the command line for everyone to read; it comes from a file.
#pragma once

#include <string>
#include <string_view>

namespace varnik::bus {

inline constexpr int PlainPort = 1883;
inline constexpr int TlsPort = 8883;

struct BusUrl {
    bool tls = false;
    std::string host;  // a name, an IPv4 address, or an IPv6 address without brackets
    int port = 0;      // 1883 or 8883 when the URL names none
    std::string topic; // what follows the host's slash, without slashes at either end
    std::string user;  // the user before "@", empty for none
};

// Whether `text` is meant as such a URL rather than a file: "mqtt://..." or
// "mqtts://...".
bool IsBusUrl(std::string_view text);

// False, with *error saying what is wrong, for anything but such a URL.
bool ParseBusUrl(std::string_view text, BusUrl *url, std::string *error);

// The broker as the MQTT library names it: "tcp://host:1883", "ssl://[::1]:8883".
std::string ServerUri(const BusUrl &url);

// The broker as the operator wrote it, without the topic: "mqtts://host:8883".
std::string BrokerText(const BusUrl &url);

} // namespace varnik::bus

// Broker URLs: scheme, host, port and the topic after them.
#include "bus/url.h"

#include <charconv>

namespace varnik::bus {

namespace {

constexpr std::string_view Usage = "; write mqtt://host[:port] or mqtts://host[:port]";

// Returns false in every case, so that a caller can set the error and fail in one statement.
bool Refuse(std::string *error, std::string_view text, std::string_view why) {
    *error = "\"" + std::string(text) + "\": " + std::string(why) + std::string(Usage);
    return false;
}

// "host", "host:port", "[v6]" or "[v6]:port" into the URL.
bool ParseAuthority(std::string_view authority, BusUrl *url) {
    std::string_view port;
    // The brackets keep an IPv6 address's own colons apart from the port's: "[::1]:8883" gives
    // host "::1", rest ":8883" and port "8883".
    if (authority.starts_with('[')) {
        const size_t close = authority.find(']');
        if (close == std::string_view::npos) return false;
        url->host = authority.substr(1, close - 1);
        const std::string_view rest = authority.substr(close + 1);
        if (!rest.empty() && !rest.starts_with(':')) return false;
        if (!rest.empty()) port = rest.substr(1);
    } else {
        const size_t colon = authority.find(':');
        url->host = authority.substr(0, colon);
        if (colon != std::string_view::npos) port = authority.substr(colon + 1);
        // A second colon without brackets, as in "fe80::1", leaves it open where the host ends, so
        // it is refused.
        if (port.find(':') != std::string_view::npos) return false;
    }
    if (url->host.empty()) return false;
    // Without a port url->port stays 0, which ParseBusUrl replaces with the default; "host:" with
    // nothing after the colon is refused.
    if (port.empty()) return authority.back() != ':';
    const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), url->port);
    // The number has to use up the whole text, so "1883x" fails, and so does an explicit 0, which
    // would otherwise pass for no port given.
    return ec == std::errc() && end == port.data() + port.size() && url->port >= 1 &&
           url->port <= 65535;
}

} // namespace

bool IsBusUrl(std::string_view text) {
    return text.starts_with("mqtt://") || text.starts_with("mqtts://");
}

// Starts from an empty URL and fills it as it goes, so after a failure *url may hold some of the
// parts.
bool ParseBusUrl(std::string_view text, BusUrl *url, std::string *error) {
    *url = {};
    std::string_view rest = text;
    if (rest.starts_with("mqtts://")) {
        url->tls = true;
        rest.remove_prefix(8);
    } else if (rest.starts_with("mqtt://")) {
        rest.remove_prefix(7);
    } else {
        return Refuse(error, text, "not an MQTT URL");
    }
    // The topic is split off before the "@" is looked for, so an "@" in the topic is not taken for
    // the end of a user.
    const size_t slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    if (const size_t at = authority.rfind('@'); at != std::string_view::npos) {
        url->user = authority.substr(0, at);
        authority.remove_prefix(at + 1);
        // The error is put together from what follows the "@", not from the text as given, so that
        // it does not repeat the password.
        if (url->user.find(':') != std::string::npos)
            return Refuse(error, "mqtt://USER:...@" + std::string(authority),
                          "a password in the URL is refused (it would show in the process list); "
                          "give it with --mqtt-password-file");
        if (url->user.empty()) return Refuse(error, text, "an empty user before @");
    }
    if (!ParseAuthority(authority, url))
        return Refuse(error, text, "no host, or a port that is no number 1 to 65535");
    if (url->port == 0) url->port = url->tls ? TlsPort : PlainPort;
    if (slash != std::string_view::npos) {
        // "host/a/b//" gives the topic "a/b", and "host/" an empty one, which is accepted.
        std::string_view topic = rest.substr(slash + 1);
        while (topic.ends_with('/'))
            topic.remove_suffix(1);
        if (topic.find_first_of("#+") != std::string_view::npos)
            return Refuse(error, text, "a topic with a wildcard");
        url->topic = topic;
    }
    return true;
}

namespace {

// Puts back the brackets that ParseAuthority took off. A parsed host holds a colon only if it came
// in brackets, so the colon is test enough.
std::string HostPort(const BusUrl &url) {
    const bool v6 = url.host.find(':') != std::string::npos;
    return (v6 ? "[" + url.host + "]" : url.host) + ":" + std::to_string(url.port);
}

} // namespace

std::string ServerUri(const BusUrl &url) {
    return (url.tls ? "ssl://" : "tcp://") + HostPort(url);
}

std::string BrokerText(const BusUrl &url) {
    return (url.tls ? "mqtts://" : "mqtt://") + HostPort(url);
}

} // namespace varnik::bus

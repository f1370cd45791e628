// Where a board finds the sensors on a broker. The operator names a topic
// filter, "varnik/v1/#": its root ("varnik/v1") holds a sensor's topics at
// ROOT/SITE/NAME/state, .../readings and so on, as varnik-monitor publishes
// them under its prefix. A root that names one site itself
// ("varnik/v1/halle2/#") holds them at ROOT/NAME/..., the root's last level
// being the site. The board subscribes to the topics it shows, at both
// depths, and takes every sensor as it appears.
#pragma once

#include "bus/access.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnik::bus {

// The topics of a sensor a board reads.
enum class BoardTopic { State, Readings, Health, Alarms, Baseline };

struct SensorTopic {
    std::string site, name;
    BoardTopic topic;
    bool siteInRoot = false; // at ROOT/NAME: the site is the root's last level
};

// Longer site or sensor names are no sensor's: a message under one is refused.
inline constexpr size_t MaxSensorNameBytes = 200;

// The access for a board's URL, "mqtt[s]://[USER@]HOST[:PORT]/FILTER", as
// ResolveAccess makes it for a viewer, with the filter's root as the URL's
// topic: "varnik/v1/#", "varnik/v1/" and "varnik/v1" give "varnik/v1"; "#"
// or none the broker's whole tree (""). False, with *error, for a filter
// with another wildcard or that begins with $.
bool ResolveBoardAccess(std::string_view url, BusAccess *access, std::string *error);

// The URL of one sensor under the board's root, as --trends takes it:
// "mqtt://USER@HOST:PORT/ROOT/SITE/NAME" (the site left out when the root
// names it).
std::string SensorUrl(const BusUrl &board, const SensorTopic &sensor);

// The filters to subscribe to under `root`: ROOT/+/+/state, ..., and
// ROOT/+/state, ...
std::vector<std::string> BoardSubscriptions(const std::string &root);

// Names in the order an operator counts them: runs of digits by their value,
// so "line2" before "line10"; else byte by byte.
bool NaturalLess(std::string_view a, std::string_view b);

// The sensor and topic a message's topic names under `root`; none for any
// other topic, or a name longer than MaxSensorNameBytes.
std::optional<SensorTopic> SplitSensorTopic(const std::string &root, std::string_view topic);

} // namespace varnik::bus

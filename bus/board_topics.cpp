// The topics of the sensors under a board's root.
#include "bus/board_topics.h"

#include <array>

namespace varnik::bus {

namespace {

struct TopicWord {
    BoardTopic topic;
    const char *word;
};
// Both BoardSubscriptions and SplitSensorTopic go by this table, so an entry added here is
// subscribed to and recognised alike.
constexpr std::array<TopicWord, 5> TopicWords{{{BoardTopic::State, "state"},
                                               {BoardTopic::Readings, "readings"},
                                               {BoardTopic::Health, "health"},
                                               {BoardTopic::Alarms, "alarms"},
                                               {BoardTopic::Baseline, "baseline"}}};

// With an empty root no slash is put in front, since "/a" and "a" are different topics in MQTT.
std::string Under(const std::string &root, const std::string &rest) {
    return root.empty() ? rest : root + "/" + rest;
}

// The levels of a topic, split at each slash.
std::vector<std::string_view> Levels(std::string_view topic) {
    std::vector<std::string_view> levels;
    for (size_t start = 0;;) {
        const size_t slash = topic.find('/', start);
        // At the last level slash is npos, and substr cuts the huge count to what is left. Empty
        // levels are kept: "a//b" gives "a", "" and "b".
        levels.push_back(topic.substr(start, slash - start));
        if (slash == std::string_view::npos) return levels;
        start = slash + 1;
    }
}

} // namespace

bool ResolveBoardAccess(std::string_view url, BusAccess *access, std::string *error) {
    const size_t scheme = url.find("://");
    const size_t slash = scheme == std::string_view::npos ? url.size() : url.find('/', scheme + 3);
    std::string_view filter = slash == std::string_view::npos ? "" : url.substr(slash + 1);
    // Slashes go first, so that "varnik/v1/#/" also ends in "/#" below and comes down to
    // "varnik/v1".
    while (filter.ends_with('/'))
        filter.remove_suffix(1);
    if (filter == "#")
        filter = {};
    else if (filter.ends_with("/#"))
        filter.remove_suffix(2);
    if (filter.starts_with('$')) {
        *error = "the filter \"" + std::string(filter) +
                 "\" begins with $, which the broker keeps for its own topics";
        return false;
    }
    // Without a path slash is npos, and min then takes the whole URL as the broker.
    const std::string broker(url.substr(0, std::min(slash, url.size())));
    return ResolveAccess(filter.empty() ? broker : broker + "/" + std::string(filter), access,
                         error);
}

std::string SensorUrl(const BusUrl &board, const SensorTopic &sensor) {
    std::string text = BrokerText(board);
    if (!board.user.empty()) text.insert(text.find("//") + 2, board.user + "@");
    return text + "/" +
           Under(board.topic, (sensor.siteInRoot ? "" : sensor.site + "/") + sensor.name);
}

std::vector<std::string> BoardSubscriptions(const std::string &root) {
    std::vector<std::string> filters;
    for (const TopicWord &t : TopicWords) {
        // A + stands for exactly one level, so each word needs two filters, one with the site as a
        // level and one without.
        filters.push_back(Under(root, std::string("+/+/") + t.word));
        filters.push_back(Under(root, std::string("+/") + t.word));
    }
    return filters;
}

bool NaturalLess(std::string_view a, std::string_view b) {
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (!digit(a[i]) || !digit(b[j])) {
            // Compared as unsigned, so that bytes above 127, as in UTF-8 names, sort after ASCII
            // whatever the sign of char.
            if (a[i] != b[j])
                return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
            ++i, ++j;
            continue;
        }
        // Two numbers: the one of fewer digits (leading zeros aside) is smaller.
        const size_t from = i, fromB = j;
        while (i < a.size() && a[i] == '0')
            ++i;
        while (j < b.size() && b[j] == '0')
            ++j;
        size_t endA = i, endB = j;
        while (endA < a.size() && digit(a[endA]))
            ++endA;
        while (endB < b.size() && digit(b[endB]))
            ++endB;
        // The digits are compared as text and never converted, so a run of any length cannot
        // overflow. "007" against "10" leaves "7" and "10", and the shorter is less.
        const std::string_view na = a.substr(i, endA - i), nb = b.substr(j, endB - j);
        if (na.size() != nb.size()) return na.size() < nb.size();
        if (na != nb) return na < nb;
        if (endA - from != endB - fromB) return endA - from < endB - fromB; // "01" after "1"
        i = endA, j = endB;
    }
    // One name is used up: the one with nothing left comes first, "line" before "line2". Equal
    // names give false, as a sort's ordering must.
    return a.size() - i < b.size() - j;
}

std::optional<SensorTopic> SplitSensorTopic(const std::string &root, std::string_view topic) {
    if (!root.empty()) {
        // The slash is asked for too, or root "varnik/v1" would also take in "varnik/v10/a/state".
        // A topic equal to the root fails here as well.
        if (!topic.starts_with(root) || topic.substr(root.size(), 1) != "/") return std::nullopt;
        topic.remove_prefix(root.size() + 1);
    }
    const std::vector<std::string_view> levels = Levels(topic);
    if (levels.size() != 2 && levels.size() != 3) return std::nullopt;
    SensorTopic sensor;
    sensor.siteInRoot = levels.size() == 2;
    // For root "varnik/v1/halle2" the site is "halle2". In a root without a slash rfind gives
    // npos, and adding 1 wraps to 0, which takes the whole root.
    sensor.site = sensor.siteInRoot ? root.substr(root.rfind('/') + 1) : levels[0];
    sensor.name = levels[levels.size() - 2];
    if (sensor.site.size() > MaxSensorNameBytes || sensor.name.size() > MaxSensorNameBytes ||
        sensor.name.empty())
        return std::nullopt;
    // The topic field is set only on a match, and a sensor is returned only then.
    for (const TopicWord &t : TopicWords)
        if (levels.back() == t.word) {
            sensor.topic = t.topic;
            return sensor;
        }
    return std::nullopt;
}

} // namespace varnik::bus

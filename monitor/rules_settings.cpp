// The options and keys of the live rules, and the baselines read at start.
#include "monitor/settings.h"
#include "spc/baseline.h"
#include "spc/recorded_sensor.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace varnik::monitor {

namespace {

// Reads the sensor's baseline; empty, or what is wrong with it.
std::string ReadSensorBaseline(const std::string &dataDir, SensorConfig *sensor) {
    RulesSettings &rules = sensor->rules;
    // Filled through a pointer of its own and handed to the sensor only at the end, as const, so a
    // baseline that fails a check never becomes the sensor's.
    auto baseline = std::make_shared<spc::Baseline>();
    std::string why;
    const std::string where = sensor->origin + ": the baseline " + rules.baselineFile;
    if (!spc::ReadBaseline(rules.baselineFile, baseline.get(), &why, &rules.baselineText))
        return where + (why.starts_with("line ") ? ", " : " ") + why;
    // The sensor the monitor watched under this name before, as its event
    // log tells it; a sensor not yet watched is checked when it answers.
    const auto log = std::filesystem::path(dataDir) / (sensor->name + "-events.csv");
    const std::string told = spc::LastIdent(log.string());
    // The two identifications are compared only when both are there; an empty one on either side
    // lets the baseline through.
    if (!baseline->ident.empty() && !told.empty() && told != baseline->ident)
        return where + " was made for the sensor \"" + baseline->ident + "\", but " + sensor->name +
               " is \"" + told +
               "\": make a baseline of this sensor (varnik-ctl baseline) or name its own";
    rules.baseline = std::move(baseline);
    return {};
}

// Binds each --baseline NAME=FILE to its sensor; empty, or what is wrong.
std::string BindBaselines(Settings *settings) {
    for (const auto &binding : settings->baselines) {
        const std::string &name = binding.first, &file = binding.second;
        const auto sensor = std::find_if(settings->sensors.begin(), settings->sensors.end(),
                                         [&](const SensorConfig &s) { return s.name == name; });
        if (sensor == settings->sensors.end())
            return "--baseline " + name + "=" + file + ": no sensor is named " + name;
        // Also catches a second --baseline for the same sensor, since the first has filled this
        // field already.
        if (!sensor->rules.baselineFile.empty())
            return "--baseline " + name + "=" + file + ": " + name + " has a baseline already (" +
                   sensor->rules.baselineFile + "): give one";
        sensor->rules.baselineFile = file;
    }
    return {};
}

} // namespace

std::string ParseClearAfter(const std::string &text, int *subgroups, const std::string &what) {
    // Five digits are enough for MaxClearAfter and cannot overflow stoi. Other text, a sign or a
    // space included, becomes 0 below and fails the range check with the same message.
    const bool digits = !text.empty() && text.size() <= 5 &&
                        text.find_first_not_of("0123456789") == std::string::npos;
    const int n = digits ? std::stoi(text) : 0;
    if (n < 1 || n > MaxClearAfter)
        return what + " wants a number of subgroups from 1 to " + std::to_string(MaxClearAfter) +
               ", not \"" + text + "\"";
    *subgroups = n;
    return {};
}

std::string ParseCnoLimit(const std::string &text, std::optional<double> *percent,
                          const std::string &what) {
    // strtod leaves end at the first character it did not use, so "5%" is refused. Empty text
    // needs its own test because end then points at the terminating zero. The range is written as
    // a negation so that "nan", which fails every comparison, is refused too.
    char *end = nullptr;
    const double p = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !(p > 0 && p <= 100))
        return what + " wants a share in % above 0 up to 100, not \"" + text + "\"";
    *percent = p;
    return {};
}

std::string SetRulesOption(const std::string &option, const std::string &value,
                           Settings *settings) {
    if (option == "--clear-after") return ParseClearAfter(value, &settings->clearAfter, option);
    if (option == "--cno-limit") return ParseCnoLimit(value, &settings->cnoLimit, option);
    // What is neither of the two options above is taken as --baseline. The split is at the first
    // '=', so the file's path may hold more of them but the name cannot; neither side may be
    // empty.
    const auto eq = value.find('=');
    if (eq == std::string::npos || eq == 0 || eq + 1 == value.size())
        return "--baseline wants NAME=FILE, not \"" + value + "\"";
    // Only noted here; BindBaselines looks for the sensor later, so it need not be known yet.
    settings->baselines.emplace_back(value.substr(0, eq), value.substr(eq + 1));
    return {};
}

std::string ResolveRules(Settings *settings) {
    // Must come before the loop, which reads a baseline only where baselineFile is set, be it by
    // the sensor's file or by this binding.
    if (std::string error = BindBaselines(settings); !error.empty()) return error;
    for (SensorConfig &sensor : settings->sensors) {
        RulesSettings &rules = sensor.rules;
        // Zero means not set: with the option at 5, a sensor with 0 gets 5 and one with 8 keeps 8.
        if (rules.clearAfter == 0) rules.clearAfter = settings->clearAfter;
        if (!rules.cnoLimit) rules.cnoLimit = settings->cnoLimit;
        // The defaults above are filled in even for a sensor without a baseline.
        if (rules.baselineFile.empty()) continue;
        if (std::string error = ReadSensorBaseline(settings->dataDir, &sensor); !error.empty())
            return error;
    }
    return {};
}

} // namespace varnik::monitor

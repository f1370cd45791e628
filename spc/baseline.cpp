/*
 * Takes a baseline from evaluated control charts, works out its limits and writes it as file text
 * or as a table for reading. MakeBaseline stores centre and sigma already rounded as the file
 * keeps them; the limits themselves are not stored but computed from those on each call.
 * BaselineText and LimitsTable both ask the same limit methods, so they show the same figures at
 * different precision. The order of lines in BaselineText is a contract with ParseBaseline, which
 * expects each line in its place and recomputes the limits to compare them.
 */
#include "spc/baseline.h"

#include "link/word_names.h"
#include "rte/file_write.h"
#include "spc/capability.h"
#include "spc/text.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace varnik::spc {

namespace {

constexpr int LimitDecimals = 4; // of centre, sigma and limits: far below a count
constexpr int ShareDecimals = 6; // of a colour number's share in %

// The order here is the order of the keywords in the file. RuleEwma has no entry, because the ewma
// line carries it.
constexpr std::pair<Rule, const char *> Keywords[] = {{RuleBeyond, "3-sigma"},
                                                      {RuleRun, "run-8"},
                                                      {RuleTrend, "trend-6"},
                                                      {RuleTwoOfThree, "2-of-3"}};

// Each value gets a blank in front, so the result can follow a key or name directly.
std::string Numbers(std::initializer_list<double> values, int decimals) {
    std::string text;
    for (double v : values)
        text += " " + Fixed(v, decimals);
    return text;
}

} // namespace

ChannelBaselines Baseline::Limits() const {
    ChannelBaselines limits;
    for (int channel = 0; channel < ChartChannels; ++channel)
        limits[channel] = channels[channel];
    return limits;
}

Limits Baseline::MeanLimits(int channel) const {
    return channels[channel].MeanLimits(size);
}

Limits Baseline::SpreadLimits(int channel) const {
    // For raw readings size is 1, but a moving range spans two readings, so its limits need n = 2.
    return channels[channel].SpreadLimits(subgroup.kind == SubgroupSize::Raw ? 2 : size);
}

// Once run in: L * sigma of the mean * sqrt(lambda / (2 - lambda)).
Limits Baseline::EwmaLimits(int channel) const {
    // NaN marks limits that do not exist: with the EWMA off, or for a channel that has none.
    if (!ewma || channel >= EwmaChannels) return {NAN, NAN, NAN};
    const ChartBaseline &b = channels[channel];
    // With lambda 0.2 the root is sqrt(0.2 / 1.8) = 1/3, so the band is a third as wide as one of
    // EwmaWidth sigmas of the mean.
    const double half = EwmaWidth * b.MeanSigma(size) * std::sqrt(lambda / (2 - lambda));
    return {b.centre - half, b.centre, b.centre + half};
}

const char *Baseline::SpreadName() const {
    if (subgroup.kind == SubgroupSize::Raw) return "MR";
    // Channel 0 speaks for all: the file has a single spread line, and reading it sets every
    // channel alike.
    return channels[0].spread == Spread::Range ? "R" : "s";
}

unsigned Baseline::ChannelRules(int channel) const {
    // The same channel test as in EwmaLimits, so the rule is never switched on for a channel
    // without EWMA limits.
    return rules | (ewma && channel < EwmaChannels ? RuleEwma : 0u);
}

double Baseline::Share(int number) const {
    for (const auto &[n, share] : cno)
        if (n == number) return share;
    return 0;
}

Baseline MakeBaseline(const ControlCharts &charts, const ChartSettings &settings,
                      const rte::TrendData &rows, const std::string &ident,
                      const Fingerprint &parameters) {
    Baseline b;
    b.ident = ident; // one line: a control character, from a log say, becomes '?'
    for (char &c : b.ident)
        if (static_cast<unsigned char>(c) < ' ' || c == '\x7f') c = '?';
    b.parameters = parameters;
    const Rows span = charts.baselineRows;
    b.from = rows.Time(span.from);
    // The span is half open: `to` is one past the last reading.
    b.to = rows.Time(span.to - 1);
    b.readings = span.Count();
    b.subgroup = settings.size;
    // Without subgroups the count is 0 and the size 1, the only values the reader accepts for raw
    // readings.
    b.subgroups = charts.subgroups ? charts.baselineSubgroups : 0;
    b.size = charts.subgroups ? charts.baselineSize : 1;
    // The EWMA is held in its own flag; ChannelRules puts the bit back for the channels that have
    // one.
    b.rules = settings.rules & ~unsigned(RuleEwma);
    b.ewma = settings.ewma;
    b.lambda = settings.lambda;
    // Centre and sigma as the file keeps them, so that the baseline saved and
    // the one read back give the same limits.
    const double scale = std::pow(10.0, LimitDecimals);
    // A sigma of 3.01074 becomes 30107.4, is rounded to 30107 and kept as 3.0107.
    const auto kept = [scale](double v) { return std::round(v * scale) / scale; };
    for (int channel = 0; channel < ChartChannels; ++channel) {
        // Every channel must have a baseline, since each is dereferenced unchecked.
        b.channels[channel] = *charts.baseline[channel];
        b.channels[channel].centre = kept(b.channels[channel].centre);
        b.channels[channel].sigma = kept(b.channels[channel].sigma);
    }
    // The file has one resolution line, so channel 0's value stands for all.
    b.resolution = b.channels[0].resolution;
    for (const auto &[number, n] : ColourShares(rows, span))
        b.cno.emplace_back(number, double(n) / double(span.Count()));
    return b;
}

// Given a single rule, this returns its bare keyword; the reader relies on that to recognise the
// words of the rules line.
std::string RuleKeywords(unsigned rules) {
    std::string text;
    for (const auto &[rule, keyword] : Keywords)
        if (rules & rule) text += (text.empty() ? "" : " ") + std::string(keyword);
    return text;
}

std::string BaselineText(const Baseline &b) {
    const uint16_t *w = b.parameters.words.data();
    std::string text = BaselineFirstLine;
    text += "\nident " + b.ident + "\nfingerprint " + b.parameters.Digest() + "\n";
    // Only words that enter the fingerprint are written. The reader skips by the same test, so
    // both must keep using Fingerprinted.
    for (int word = 0; word < link::SettingWords; ++word)
        if (Fingerprinted(word))
            text += "setting " + link::WordName(word) + " " + std::to_string(w[word]) + "\n";
    for (int row = 0; row < link::TableRows; ++row) {
        text += "teach " + std::to_string(row);
        for (int column = 0; column < link::TableColumns; ++column)
            text += " " + std::to_string(w[link::TableWord + row * link::TableColumns + column]);
        text += "\n";
    }
    text += "from " + IsoTime(b.from) + "\nto " + IsoTime(b.to) + "\nreadings " +
            std::to_string(b.readings) + "\nsubgroup " + SubgroupText(b.subgroup) + "\nsubgroups " +
            std::to_string(b.subgroups) + "\nsize " + std::to_string(b.size) + "\nspread " +
            b.SpreadName() + "\nresolution " + Fixed(b.resolution, LimitDecimals) + "\nrules " +
            RuleKeywords(b.rules) + "\newma " + (b.ewma ? Fixed(b.lambda, 2) : "off") +
            "\n# channel, centre, sigma, mean low and high, spread low, centre and high, EWMA "
            "low and high\n";
    // Centre and sigma are what a reader takes over; the seven limits after them are there to be
    // read and compared, in the column order named by the comment line above.
    for (int channel = 0; channel < ChartChannels; ++channel) {
        const ChartBaseline &c = b.channels[channel];
        const spc::Limits mean = b.MeanLimits(channel), spread = b.SpreadLimits(channel),
                          ewma = b.EwmaLimits(channel);
        text += "channel " + std::string(LaneName(channel)) +
                Numbers({c.centre, c.sigma, mean.low, mean.high, spread.low, spread.centre,
                         spread.high, ewma.low, ewma.high},
                        LimitDecimals) +
                "\n";
    }
    // Held from 0 to 1 but written in percent: 0.9985 becomes 99.850000.
    for (const auto &[number, share] : b.cno)
        text += "cno " + std::to_string(number) + Numbers({100 * share}, ShareDecimals) + "\n";
    // The closing line lets the reader tell a complete file from one cut off after a colour
    // number.
    return text + "end\n";
}

std::string WriteBaseline(const Baseline &b, const std::string &path) {
    // A result other than 0 is taken as an errno value and put into words.
    if (const int error = rte::ReplaceFile(path, BaselineText(b)); error != 0)
        return std::string("cannot write the file: ") + std::strerror(error);
    return {};
}

std::string LimitsTable(const Baseline &b) {
    const std::string spread = b.SpreadName();
    char line[200];
    // Heading and rows share one format, so the columns line up. The widths add up to 92
    // characters, well within the buffer, and snprintf would cut a longer line rather than overrun
    // it.
    const char *format = "%-6s%10s%9s%10s%10s%9s%9s%9s%10s%10s\n";
    std::snprintf(line, sizeof line, format, "", "centre", "sigma", "mean low", "mean high",
                  (spread + " low").c_str(), (spread + " mid").c_str(), (spread + " high").c_str(),
                  "EWMA low", "EWMA high");
    std::string text = line;
    for (int channel = 0; channel < ChartChannels; ++channel) {
        const ChartBaseline &c = b.channels[channel];
        const spc::Limits mean = b.MeanLimits(channel), s = b.SpreadLimits(channel),
                          e = b.EwmaLimits(channel);
        // The temporary strings live until the call ends, so their c_str() pointers stay valid
        // throughout it.
        std::snprintf(line, sizeof line, format, LaneName(channel), Fixed(c.centre, 2).c_str(),
                      Fixed(c.sigma, 3).c_str(), Fixed(mean.low, 2).c_str(),
                      Fixed(mean.high, 2).c_str(), Fixed(s.low, 2).c_str(),
                      Fixed(s.centre, 2).c_str(), Fixed(s.high, 2).c_str(), Fixed(e.low, 2).c_str(),
                      Fixed(e.high, 2).c_str());
        text += line;
    }
    return text;
}

} // namespace varnik::spc

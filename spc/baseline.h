// A saved baseline: the control limits of an approved run, kept in a small
// text file so that later readings, in the trends window, in varnik-ctl or
// in the monitor, are judged by fixed limits instead of a span picked again
// each time. It names the sensor and the parameter set it was made with, the
// span, the subgroup size, each channel's centre line and limits, the rules
// switched on and the shares of the colour numbers in the span.
//
// The file, version 1: lines of a key and its values parted by blanks, in
// this order; lines that begin with '#' are comments.
//
//   VARNIK-BASELINE 1
//   ident VIRTUAL RGB COLOUR SENSOR  SIM 1.0      (empty when not known)
//   fingerprint 5c0f9a0e4d1b3a77                  (Fingerprint::Digest)
//   setting power 500                             (7 lines, one a setting)
//   teach 0 1327 2322 150 1300 100                (15 lines: row X Y CTO INT ITO)
//   from 2024-03-05T06:00:00.000                  (the first and last reading)
//   to 2024-03-05T11:59:59.900
//   readings 216000
//   subgroup 1 min                                (raw, N readings, N s, N min, N h)
//   subgroups 360                                 (0 for raw)
//   size 600                                      (the n the limits are written for)
//   spread s                                      (R, s, or MR for raw)
//   resolution 1
//   rules 3-sigma run-8                           (also trend-6, 2-of-3)
//   ewma 0.20                                     (lambda, or off)
//   channel X 1260.0153 3.0107 1259.0000 1261.0000 2.9 3.0 3.1 1259.8 1260.2
//                                                 (6 lines, X Y INT RED GREEN BLUE:
//                                                  centre, sigma, mean low and high,
//                                                  spread low, centre, high, EWMA low
//                                                  and high or - -)
//   cno 3 99.850000                               (a line a colour number: % of readings)
//   end
//
// Each subgroup is judged by limits from its own size n: centre +/- 3 sigma /
// sqrt(n), no closer than a third of the resolution per sigma; the limits
// written are those for `size` readings and must follow from centre and
// sigma.
#pragma once

#include "spc/control_charts.h"
#include "spc/fingerprint.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace varnik::spc {

// The first line: the word, a blank and the version.
inline constexpr char BaselineMagic[] = "VARNIK-BASELINE";
inline constexpr int BaselineVersion = 1;
inline constexpr char BaselineFirstLine[] = "VARNIK-BASELINE 1";
// No baseline file is larger; anything larger is refused unread.
inline constexpr size_t MaxBaselineBytes = 64 * 1024;

struct Baseline {
    std::string ident; // the sensor's identification on one line; empty when not known
    Fingerprint parameters;
    int64_t from = 0, to = 0; // chart times of the span's first and last reading
    int64_t readings = 0;
    SubgroupSize subgroup = DefaultSubgroup;
    int64_t subgroups = 0; // 0 for raw readings
    int64_t size = 1;      // the middle subgroup size, which the written limits are for
    double resolution = CountResolution;
    unsigned rules = DefaultRules; // without RuleEwma: ewma says that
    bool ewma = false;
    double lambda = DefaultLambda;
    std::array<ChartBaseline, ChartChannels> channels{};
    // The colour numbers of the span's readings, the most frequent first:
    // {number, share of the readings from 0 to 1}.
    std::vector<std::pair<int, double>> cno;

    // The limits as ChartSettings::fixed takes them.
    ChannelBaselines Limits() const;
    // A channel's limits for `size` readings, as the file writes them: of the
    // mean, of the spread (R or s; for raw readings the moving range of two),
    // and of the EWMA once it has run in (NaN without one).
    spc::Limits MeanLimits(int channel) const;
    spc::Limits SpreadLimits(int channel) const;
    spc::Limits EwmaLimits(int channel) const;
    // "R", "s", or "MR" for raw readings.
    const char *SpreadName() const;
    // The rules with RuleEwma when the EWMA is on.
    unsigned ChannelRules(int channel) const;
    // The share of a colour number in the span, 0 when it did not occur.
    double Share(int number) const;
};

// The baseline that the charts took from their span (charts.HasBaseline()),
// of the sensor `ident` (control characters in it become '?') with the
// parameter set `parameters`.
Baseline MakeBaseline(const ControlCharts &charts, const ChartSettings &settings,
                      const rte::TrendData &rows, const std::string &ident,
                      const Fingerprint &parameters);

// The file's text, and the file written whole or not at all; the reason when
// it could not be written, else empty.
std::string BaselineText(const Baseline &b);
std::string WriteBaseline(const Baseline &b, const std::string &path);

// Reads a baseline's text; false, with the reason in *why ("line 7: ..."),
// for a file that is no baseline, of another version, or malformed: a line
// missing, doubled, out of range or unknown, limits that do not follow from
// centre and sigma, a parameter set that does not match its fingerprint.
bool ParseBaseline(std::string_view text, Baseline *b, std::string *why);
// The same for the file at path, opened for reading only.
bool ReadBaseline(const std::string &path, Baseline *b, std::string *why);

// "3-sigma run-8", the keywords of the rules in the file.
std::string RuleKeywords(unsigned rules);

// The limits as a table, a line a channel: name, centre, sigma, the mean's
// low and high for `size` readings, the spread's, and the EWMA's when on.
std::string LimitsTable(const Baseline &b);

} // namespace varnik::spc

// Reading a baseline file, which comes from outside: every line is checked,
// in its place, and the first that is wrong refuses the file with its number.
#include "spc/baseline.h"

#include "link/rec_reader.h"
#include "link/word_names.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <set>

namespace varnik::spc {

namespace {

// Written with 4 decimals; what differs by more was not written so.
constexpr double LimitSlack = 0.001;
// Six decimals put a written share off by at most 0.0000005, so rounding alone stays far below
// this.
constexpr double ShareSlack = 0.01; // of the shares' sum, in %

// Runs of blanks count as one, and blanks at either end give no empty word. The words are views
// into the text, which must outlive them.
std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    while (!text.empty()) {
        const size_t start = text.find_first_not_of(' ');
        if (start == std::string_view::npos) break;
        text.remove_prefix(start);
        // The last word has no blank after it; the minimum turns npos into the end of the text.
        const size_t end = std::min(text.find(' '), text.size());
        words.push_back(text.substr(0, end));
        text.remove_prefix(end);
    }
    return words;
}

// The whole text must be the number: "12x" stops before the end and is refused, as are an empty
// text and a value too large for T, such as 65536 for a word. *value may already be overwritten
// when this returns false.
template <class T> bool Number(std::string_view text, T *value) {
    const char *end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, *value);
    // from_chars accepts "nan" and "inf", which would slip through later range checks, since
    // comparisons with NaN are false.
    if constexpr (std::is_floating_point_v<T>)
        if (!std::isfinite(*value)) return false;
    return error == std::errc{} && at == end;
}

// The lines of the file in turn, comments and blank lines passed over.
class Lines {
  public:
    // Holds only a view, so the text must outlive the reader and every value it hands out.
    explicit Lines(std::string_view text) : text_(text) {}

    // The next line's values after `key`; false, with the reason, when the
    // next line is another or there is none.
    bool Next(const char *key, std::string_view *values) {
        std::string_view line;
        if (!Take(&line))
            return Fail(std::string("ends before its line \"") + key + "\": the file is cut off");
        // Only the one blank after the key is dropped, so an identification keeps its own leading
        // or doubled blanks. A key alone on its line gives an empty value.
        const std::string_view name = line.substr(0, line.find(' '));
        if (name != key)
            return Fail("\"" + std::string(key) + "\" expected, not \"" + Shown(line) + "\"");
        *values = name.size() < line.size() ? line.substr(name.size() + 1) : std::string_view{};
        return true;
    }
    // The next line's key, without taking the line; empty at the end.
    std::string_view Peek() {
        // Take moves both the text and the line number on, so the whole reader is saved and put
        // back.
        const Lines saved = *this;
        std::string_view line;
        const bool taken = Take(&line);
        *this = saved;
        return taken ? line.substr(0, line.find(' ')) : std::string_view{};
    }
    // Takes a line if there is one, so it belongs last; a Fail after it names that surplus line.
    bool AtEnd() {
        std::string_view line;
        return !Take(&line);
    }
    // Refuses the file at the line taken last.
    bool Fail(const std::string &what) {
        why_ = "line " + std::to_string(number_) + ": " + what;
        return false;
    }
    const std::string &Why() const { return why_; }

  private:
    bool Take(std::string_view *line) {
        while (!text_.empty()) {
            const size_t end = text_.find('\n');
            std::string_view l = text_.substr(0, end);
            // The last line may lack its line break; then the rest of the text is used up.
            text_.remove_prefix(end == std::string_view::npos ? text_.size() : end + 1);
            // Counted before comments and blank lines are passed over, so the numbers in messages
            // match those an editor shows.
            ++number_;
            // Lets files with CR LF line ends through.
            if (l.ends_with('\r')) l.remove_suffix(1);
            if (l.empty() || l.starts_with('#')) continue;
            *line = l;
            return true;
        }
        return false;
    }
    static std::string Shown(std::string_view line) {
        return std::string(line.substr(0, 60)) + (line.size() > 60 ? "..." : "");
    }

    std::string_view text_;
    int number_ = 0;
    std::string why_;
};

// Both bounds are included. Equal bounds demand one exact value, which Span uses for raw readings.
bool Whole(Lines &in, const char *key, int64_t low, int64_t high, int64_t *value) {
    std::string_view text;
    if (!in.Next(key, &text)) return false;
    if (!Number(text, value) || *value < low || *value > high)
        return in.Fail(std::string(key) + " wants a whole number from " + std::to_string(low) +
                       " to " + std::to_string(high) + ", not \"" + std::string(text) + "\"");
    return true;
}

bool Time(Lines &in, const char *key, int64_t *time) {
    std::string_view text;
    link::LocalTime t;
    if (!in.Next(key, &text)) return false;
    if (!link::ParseRecTime(text, &t))
        return in.Fail(std::string(key) + " wants a time such as 2024-03-05T14:07:09.125, not \"" +
                       std::string(text) + "\"");
    *time = ChartTime(t);
    return true;
}

bool Sensor(Lines &in, Baseline *b) {
    std::string_view text;
    if (!in.Next("ident", &text)) return false;
    // MakeBaseline writes '?' for these, so a file it produced holds none.
    for (char c : text)
        if (static_cast<unsigned char>(c) < ' ' || c == '\x7f')
            return in.Fail("the identification holds a control character");
    b->ident = text;
    if (!in.Next("fingerprint", &text)) return false;
    // Kept until the settings and the teach table are read, as only then can the digest be
    // computed and compared.
    const std::string digest(text);
    uint16_t *w = b->parameters.words.data();
    for (int word = 0; word < link::SettingWords; ++word) {
        // The same test as in BaselineText: a word left out there has no line here and keeps its
        // initial value.
        if (!Fingerprinted(word)) continue;
        if (!in.Next("setting", &text)) return false;
        const std::vector<std::string_view> v = Words(text);
        const std::string name = link::WordName(word);
        if (v.size() != 2 || v[0] != name || !Number(v[1], &w[word]))
            return in.Fail("\"setting " + name + " N\" expected, N from 0 to 65535");
    }
    for (int row = 0; row < link::TableRows; ++row) {
        if (!in.Next("teach", &text)) return false;
        const std::vector<std::string_view> v = Words(text);
        int n = -1;
        // The count is checked first, so that v[0] and the columns exist. The row number must be
        // the expected one, which refuses rows that are missing, doubled or swapped.
        bool good = v.size() == 1 + link::TableColumns && Number(v[0], &n) && n == row;
        for (int column = 0; good && column < link::TableColumns; ++column)
            good = Number(v[1 + column], &w[link::TableWord + row * link::TableColumns + column]);
        if (!good)
            return in.Fail("\"teach " + std::to_string(row) +
                           " X Y CTO INT ITO\" expected, each from 0 to 65535");
    }
    // Recomputed from the words just read, so an edit to a setting, a teach row or the fingerprint
    // line shows up here.
    if (b->parameters.Digest() != digest)
        return in.Fail("the settings and the teach table do not match the fingerprint " + digest +
                       ": the file was changed");
    return true;
}

bool Span(Lines &in, Baseline *b) {
    std::string_view text;
    if (!Time(in, "from", &b->from) || !Time(in, "to", &b->to)) return false;
    if (b->to < b->from) return in.Fail("the span ends before it begins");
    if (!Whole(in, "readings", 2, INT64_MAX, &b->readings)) return false;
    if (!in.Next("subgroup", &text)) return false;
    const std::optional<SubgroupSize> size = ParseSubgroupText(text);
    if (!size)
        return in.Fail("subgroup wants raw, N readings, N s, N min or N h, not \"" +
                       std::string(text) + "\"");
    b->subgroup = *size;
    const bool raw = size->kind == SubgroupSize::Raw;
    // Raw readings allow exactly 0 subgroups of size 1, as MakeBaseline sets them. Otherwise there
    // are at least 2 subgroups, and neither their number nor their size exceeds the readings.
    if (!Whole(in, "subgroups", raw ? 0 : 2, raw ? 0 : b->readings, &b->subgroups) ||
        !Whole(in, "size", 1, raw ? 1 : b->readings, &b->size) || !in.Next("spread", &text))
        return false;
    // Picks the one word acceptable here: anything but "R" is measured against "s", so "MR" with
    // subgroups is refused by the comparison below.
    const char *spread = raw ? "MR" : text == "R" ? "R" : "s";
    if (text != spread)
        return in.Fail(raw ? "spread wants MR for raw readings" : "spread wants R or s");
    // Must be set before Channels runs, which computes spread limits from it. "MR" counts as a
    // range.
    for (ChartBaseline &c : b->channels)
        c.spread = text == "s" ? Spread::Deviation : Spread::Range;
    return true;
}

bool Rules(Lines &in, Baseline *b) {
    std::string_view text;
    if (!in.Next("resolution", &text)) return false;
    if (!Number(text, &b->resolution) || b->resolution < 0)
        return in.Fail("resolution wants a number from 0 up");
    if (!in.Next("rules", &text)) return false;
    // A new Baseline starts with the default rules; without this they would be added to those the
    // file names.
    b->rules = 0;
    for (std::string_view word : Words(text)) {
        const unsigned before = b->rules;
        for (Rule rule : {RuleBeyond, RuleRun, RuleTrend, RuleTwoOfThree})
            if (word == RuleKeywords(rule)) b->rules |= rule;
        // No new bit means the word is unknown or was given before, so "3-sigma 3-sigma" is
        // refused too. An empty list is accepted and switches no rule on.
        if (b->rules == before)
            return in.Fail("rules wants 3-sigma, run-8, trend-6 and 2-of-3, not \"" +
                           std::string(word) + "\"");
    }
    if (!in.Next("ewma", &text)) return false;
    b->ewma = text != "off";
    // The range keeps lambda / (2 - lambda) in EwmaLimits above 0 and at most 1. With "off" lambda
    // keeps its default.
    if (b->ewma && (!Number(text, &b->lambda) || b->lambda <= 0 || b->lambda > 1))
        return in.Fail("ewma wants off or a lambda above 0 up to 1, not \"" + std::string(text) +
                       "\"");
    return true;
}

// NaN stands for a limit that is not there and matches only NaN. If just the written value is NaN,
// the comparison below is false and the line is refused as well.
bool Near(double written, double computed) {
    if (std::isnan(computed)) return std::isnan(written);
    // The relative part gives large values room: at 1,000,000 the slack is 0.002 instead of 0.001.
    return std::abs(written - computed) <= LimitSlack + 1e-9 * std::abs(computed);
}

bool Channels(Lines &in, Baseline *b) {
    for (int channel = 0; channel < ChartChannels; ++channel) {
        std::string_view text;
        if (!in.Next("channel", &text)) return false;
        const std::vector<std::string_view> v = Words(text);
        const std::string name = LaneName(channel);
        double n[9] = {};
        bool good = v.size() == 10 && v[0] == name;
        // A "-" is stored as NaN and accepted only from the third value on, since centre and sigma
        // must be numbers. With the EWMA off, the last two must be "-" to match.
        for (int i = 0; good && i < 9; ++i)
            good = v[1 + i] == "-" ? (n[i] = NAN, i >= 2) : Number(v[1 + i], &n[i]);
        if (!good || n[1] < 0)
            return in.Fail("\"channel " + name + "\" with centre, sigma from 0 up and 7 limits " +
                           "expected");
        // Centre, sigma and resolution go in first, because the limit methods below read them from
        // this channel.
        ChartBaseline &c = b->channels[channel];
        c.centre = n[0];
        c.sigma = n[1];
        c.resolution = b->resolution;
        const Limits mean = b->MeanLimits(channel), spread = b->SpreadLimits(channel),
                     ewma = b->EwmaLimits(channel);
        // In the file's column order, so that computed[i] belongs to n[2 + i].
        const double computed[7] = {mean.low,    mean.high, spread.low, spread.centre,
                                    spread.high, ewma.low,  ewma.high};
        for (int i = 0; i < 7; ++i)
            if (!Near(n[2 + i], computed[i]))
                return in.Fail("the limits of " + name +
                               " do not follow from its centre and sigma: the file was changed");
    }
    return true;
}

bool Shares(Lines &in, Baseline *b) {
    std::set<int> seen;
    double sum = 0;
    // The number of these lines varies, so the key is looked at before a line is taken.
    while (in.Peek() == "cno") {
        std::string_view text;
        in.Next("cno", &text);
        const std::vector<std::string_view> v = Words(text);
        int number = -1;
        double share = -1;
        // The insertion comes last, so only a valid pair is recorded; it fails for a number
        // already seen.
        if (v.size() != 2 || !Number(v[0], &number) || number < 0 || number > 65535 ||
            !Number(v[1], &share) || share < 0 || share > 100 || !seen.insert(number).second)
            return in.Fail("\"cno N SHARE\" expected: a colour number 0 to 65535 once, and its "
                           "share from 0 to 100 %");
        // From percent to the 0 to 1 that Share returns: 99.85 becomes 0.9985.
        b->cno.emplace_back(number, share / 100);
        sum += share;
    }
    std::string_view end;
    if (!in.Next("end", &end)) return false;
    if (b->cno.empty() || std::abs(sum - 100) > ShareSlack)
        return in.Fail("the shares of the colour numbers do not add up to 100 %");
    return true;
}

} // namespace

bool ParseBaseline(std::string_view text, Baseline *out, std::string *why) {
    constexpr std::string_view magic = BaselineMagic;
    // Looked at before the line reader starts, so that another kind of file or another version
    // gets its own message without a line number. The magic word must be the very first bytes; not
    // even a comment may precede it.
    const std::string_view first = text.substr(0, text.find('\n'));
    // The blank after the word also guarantees that the substr for the version starts within the
    // line.
    if (!first.starts_with(magic) || first.substr(magic.size(), 1) != " ") {
        *why = std::string("is not a baseline file: its first line is not ") + BaselineFirstLine;
        return false;
    }
    std::string_view version = first.substr(magic.size() + 1);
    if (version.ends_with('\r')) version.remove_suffix(1);
    // Compared as text, so "01" or a trailing blank is not version 1.
    if (version != std::to_string(BaselineVersion)) {
        *why = "is a baseline file of version " + std::string(version.substr(0, 20)) +
               "; this program reads version " + std::to_string(BaselineVersion);
        return false;
    }
    Lines in(text);
    in.Next(BaselineMagic, &version);
    // Filled apart from *out, which stays as it was unless the whole file is good.
    Baseline b;
    b.cno.clear();
    // The order is that of the file and also of need: Channels computes limits from the size,
    // subgroup and spread set by Span and the resolution and EWMA set by Rules.
    if (!Sensor(in, &b) || !Span(in, &b) || !Rules(in, &b) || !Channels(in, &b) ||
        !Shares(in, &b)) {
        *why = in.Why();
        return false;
    }
    // Comments and blank lines may still follow "end", as the reader passes over them.
    if (!in.AtEnd()) {
        in.Fail("nothing may follow \"end\"");
        *why = in.Why();
        return false;
    }
    *out = std::move(b);
    return true;
}

bool ReadBaseline(const std::string &path, Baseline *b, std::string *why) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        *why = "cannot be read: " + std::string(std::strerror(errno));
        return false;
    }
    // One byte over the limit is enough to tell that a file is too large without reading the rest.
    std::string text(MaxBaselineBytes + 1, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer sets eof and fail, which is the normal case; only bad means a
    // read error.
    if (file.bad()) {
        *why = "cannot be read: " + std::string(std::strerror(errno));
        return false;
    }
    // Cuts off the zero bytes that the file did not fill.
    text.resize(static_cast<size_t>(file.gcount()));
    if (text.size() > MaxBaselineBytes) {
        *why = "is not a baseline file: it is larger than " +
               std::to_string(MaxBaselineBytes / 1024) + " KiB";
        return false;
    }
    return ParseBaseline(text, b, why);
}

} // namespace varnik::spc

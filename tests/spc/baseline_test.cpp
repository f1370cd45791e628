// Saved baselines: the file written and read back, every kind of file that
// is refused, and the live check against one flagging as the charts do.
#include "link/word_names.h"
#include "spc/baseline.h"
#include "spc/baseline_check.h"
#include "spc/text.h"
#include "tests/support/test_env.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>

using namespace varnik;
using namespace varnik::spc;

namespace {

// Chart times are in milliseconds, so spans and timed subgroup sizes are multiples of this.
constexpr int64_t Minute = 60000;

bool Has(const std::string &text, const std::string &part) {
    return text.find(part) != std::string::npos;
}

// Two hours of a reading a second around X 1260, Y 2205, INT 1300; from
// minute 80 on X stands 6 counts higher.
TrendSet TwoHours() {
    // The fixed seed gives the same noise on each run. All channels draw from the one generator,
    // so a draw added or moved changes every reading after it.
    std::mt19937 rng(7);
    std::normal_distribution<double> noise(0, 3);
    const auto around = [&](double centre) { return uint16_t(std::lround(centre + noise(rng))); };
    TrendSet set;
    for (int64_t i = 0; i < 7200; ++i) {
        // The shift starts at reading 4800, well after the baseline's hour, so it cannot pull the
        // centre along. It is only twice the noise of one reading, but about 15 times that of a
        // mean of 60 (3 / sqrt(60) = 0.39), so the charts must flag it.
        const double shift = i >= 80 * 60 ? 6 : 0;
        // Every 50th reading has colour number 255: 72 of the first 3600, the 2 % that the tests
        // below count on.
        set.Append({RowTime(i * 1000),
                    {around(1200), around(2100), around(600), around(1260 + shift), around(2205),
                     around(1300), uint16_t(i % 50 == 0 ? 255 : 3)}});
    }
    return set;
}

Fingerprint Parameters() {
    uint16_t image[link::ImageWords];
    // Each word is 100 plus its index, so a value in the written file tells its word: pmod 101 is
    // word 1, and teach row 14 with 185 to 189 is words 85 to 89.
    for (int word = 0; word < link::ImageWords; ++word)
        image[word] = uint16_t(100 + word);
    return TakeFingerprint(image);
}

// The baseline of the first hour in one-minute subgroups, EWMA on.
struct Made {
    TrendSet set = TwoHours();
    ChartSettings settings;
    ControlCharts charts;
    Baseline baseline;
    // The order matters: the charts are made from the settings, and the baseline from both. The
    // subgroup size stays at its default, which the file shows as 1 min.
    Made() {
        // The end of the span counts as inside it, so it stops a millisecond short of the hour;
        // otherwise reading 3600 would join as the 3601st.
        settings.baseline = {0, 60 * Minute - 1};
        settings.ewma = true;
        charts = MakeControlCharts(*set.Data(), settings);
        baseline = MakeBaseline(charts, settings, *set.Data(), "VIRTUAL TEST 1.0", Parameters());
    }
};

TEST(Baseline, WrittenAndReadBackGivesTheSameLimitsAndFlags) {
    const Made m;
    const Baseline &b = m.baseline;
    EXPECT_EQ(b.readings, 3600);
    EXPECT_EQ(b.subgroups, 60);
    EXPECT_EQ(b.size, 60);
    EXPECT_NEAR(b.Share(255), 72.0 / 3600, 1e-12);
    const std::string text = BaselineText(b);
    EXPECT_TRUE(Has(text, "VARNIK-BASELINE 1\nident VIRTUAL TEST 1.0\nfingerprint " +
                              Parameters().Digest() + "\nsetting power 100\nsetting pmod 101\n"))
        << text;
    // The step from 106 to 108 shows that word 7 is left out of the file.
    EXPECT_TRUE(Has(text, "\nsetting intlim 105\nsetting maxcolno 106\nsetting trigger 108\n"))
        << "hold and outmode do not change what the sensor reports";
    // "to" is the time of the last reading in the span, 00:59:59.000, not the span's own end at
    // .999.
    EXPECT_TRUE(Has(text, "\nteach 14 185 186 187 188 189\nfrom 1970-01-01T00:00:00.000\n"
                          "to 1970-01-01T00:59:59.000\nreadings 3600\nsubgroup 1 min\n"
                          "subgroups 60\nsize 60\nspread s\nresolution 1.0000\n"
                          "rules 3-sigma run-8\newma 0.20\n"));
    // The file gives shares in percent, whereas Share() returns a fraction: 72 / 3600 = 0.02 is
    // written as 2.000000.
    EXPECT_TRUE(Has(text, "\ncno 3 98.000000\ncno 255 2.000000\nend\n"));

    Baseline read;
    std::string why;
    ASSERT_TRUE(ParseBaseline(text, &read, &why)) << why;
    // Writing rounds the numbers, so text is compared with text: what was read must be written
    // again without any further change.
    EXPECT_EQ(BaselineText(read), text);
    EXPECT_EQ(read.parameters, b.parameters);
    EXPECT_EQ(read.subgroup, b.subgroup);
    // 5e-5 is the most that rounding to four decimals can take from a sigma.
    for (int channel = 0; channel < ChartChannels; ++channel)
        EXPECT_NEAR(read.channels[channel].sigma, b.channels[channel].sigma, 5e-5);

    // Applied to the same rows, it flags what the span's baseline flagged.
    ChartSettings loaded = m.settings;
    // Without a span the limits can only come from the file. The other settings stay as they were,
    // EWMA included, or the flags could not be compared.
    loaded.baseline.reset();
    loaded.fixed = read.Limits();
    const ControlCharts again = MakeControlCharts(*m.set.Data(), loaded);
    // Makes sure there are flags to compare; the loop below would also pass if neither chart
    // flagged anything.
    EXPECT_FALSE(m.charts.Flagged(LaneX, ~0u).empty()) << "the shift is flagged";
    for (int channel = 0; channel < ChartChannels; ++channel)
        EXPECT_EQ(again.flags[channel], m.charts.flags[channel]) << LaneName(channel);
}

// The live check, a subgroup at a time, flags each as the charts do.
TEST(Baseline, TheCheckOfEachClosedSubgroupFlagsAsTheCharts) {
    const Made m;
    // One check serves the whole loop and gets the subgroups in order: a run of 8 and the EWMA
    // depend on earlier subgroups, while Next is handed only the newest.
    BaselineCheck check(m.baseline);
    const Subgroups &s = *m.charts.subgroups;
    for (int64_t i = 0; i < s.Count(); ++i) {
        std::array<Subgroup, ChartChannels> subgroup;
        for (int channel = 0; channel < ChartChannels; ++channel)
            subgroup[channel] = s.Channel(channel)[i];
        const std::array<unsigned, ChartChannels> flags = check.Next(subgroup);
        for (int channel = 0; channel < ChartChannels; ++channel)
            ASSERT_EQ(flags[channel], m.charts.flags[channel][i]) << i << " " << channel;
    }
    // Three deviations of a share above the baseline's own: about 0.074, so 4 of 60 readings
    // (0.067) lie under the limit and 5 (0.083) over it.
    EXPECT_NEAR(ShareLimit(m.baseline, 255, 60), 0.02 + 3 * std::sqrt(0.02 * 0.98 / 60), 1e-12);
    // A colour the baseline never saw: the share of one reading of the
    // subgroup stands for its share, so a single stray reading is no alarm.
    const double one = 1.0 / 60;
    // About 0.066: 3 of 60 readings (0.05) lie under it, 4 (0.067) over it.
    EXPECT_NEAR(ShareLimit(m.baseline, 7, 60), one + 3 * std::sqrt(one * (1 - one) / 60), 1e-12);
}

// A file from outside: each wrong line refuses it, with its number.
TEST(Baseline, AMalformedOrForeignFileIsRefusedWithItsReason) {
    const std::string good = BaselineText(Made().baseline);
    // Changes only the first place where the text occurs. A pattern the file no longer contains
    // fails here by name, so a change of format is not mistaken for a parser that accepts too
    // much.
    const auto replaced = [&](const std::string &from, const std::string &to) {
        std::string text = good;
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    // The X chart's lower limit of the mean one hundredth off.
    const size_t x = good.find("channel X");
    const std::string xLine = good.substr(x, good.find('\n', x) - x);
    std::vector<std::string> words;
    for (size_t at = 0; at < xLine.size();) {
        // After the last word find returns npos; cut to the line's length, it ends that word and
        // then the loop.
        const size_t end = std::min(xLine.find(' ', at), xLine.size());
        words.push_back(xLine.substr(at, end - at));
        at = end + 1;
    }
    // Written with four decimals again, so the line stays well formed and only the comparison with
    // centre and sigma can refuse it.
    words[4] = Fixed(std::stod(words[4]) + 0.01, 4);
    std::string xMoved;
    for (const std::string &w : words)
        xMoved += (xMoved.empty() ? "" : " ") + w;
    const struct {
        const char *what;
        std::string text, why;
    } cases[] = {
        {"a REC file", "time,R,G,B,X,Y,INT,CNo\n",
         "is not a baseline file: its first line is not VARNIK-BASELINE 1"},
        {"another version", replaced("VARNIK-BASELINE 1", "VARNIK-BASELINE 2"),
         "is a baseline file of version 2; this program reads version 1"},
        {"a teach word changed", replaced("teach 14 185", "teach 14 186"),
         "line 25: the settings and the teach table do not match the fingerprint"},
        {"a setting missing", replaced("setting pmod 101\n", ""),
         "line 5: \"setting pmod N\" expected"},
        {"a limit changed", replaced(xLine, xMoved),
         "the limits of X do not follow from its centre and sigma"},
        {"a line doubled", replaced("readings 3600\n", "readings 3600\nreadings 3600\n"),
         "line 29: \"subgroup\" expected, not \"readings 3600\""},
        {"a wrong subgroup", replaced("subgroup 1 min", "subgroup 1 week"),
         "line 29: subgroup wants raw, N readings, N s, N min or N h, not \"1 week\""},
        {"an unknown rule", replaced("run-8", "run-9"), "rules wants 3-sigma, run-8"},
        {"cut off", good.substr(0, good.find("cno")), "ends before its line \"end\""},
        {"shares short of 100 %", replaced("cno 255 2.000000\n", ""),
         "the shares of the colour numbers do not add up to 100 %"},
        {"more after its end", good + "channel X 1 2 3\n", "nothing may follow \"end\""},
        {"not a number", replaced("size 60", "size sixty"),
         "size wants a whole number from 1 to 3600, not \"sixty\""},
        {"a control character", replaced("VIRTUAL TEST", "VIRTUAL\tTEST"),
         "line 2: the identification holds a control character"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh for each case, so that no reason left by the case before can match.
        Baseline b;
        std::string why;
        EXPECT_FALSE(ParseBaseline(c.text, &b, &why));
        EXPECT_TRUE(Has(why, c.why)) << why;
    }
    Baseline b;
    std::string why;
    EXPECT_TRUE(ParseBaseline(replaced("\nident", "\n# a note\n\nident"), &b, &why))
        << "comments and blank lines are read over: " << why;
}

TEST(Baseline, TheFileIsWrittenWholeAndReadOnlyWhenSmall) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("line1.baseline").toStdString();
    const Made m;
    // An empty string means success; otherwise the result is the reason.
    ASSERT_EQ(WriteBaseline(m.baseline, path), "");
    Baseline read;
    std::string why;
    ASSERT_TRUE(ReadBaseline(path, &read, &why)) << why;
    EXPECT_EQ(BaselineText(read), BaselineText(m.baseline));

    // One byte over the limit. The content is all comment, so the exact reason below shows that
    // the size refused it.
    testenv::WriteFile(path, std::string(MaxBaselineBytes + 1, '#'));
    EXPECT_FALSE(ReadBaseline(path, &read, &why));
    EXPECT_EQ(why, "is not a baseline file: it is larger than 64 KiB");
    EXPECT_FALSE(ReadBaseline(dir.filePath("none.baseline").toStdString(), &read, &why));
    EXPECT_EQ(why, "cannot be read: No such file or directory");
    EXPECT_NE(WriteBaseline(m.baseline, dir.filePath("no/such/folder.baseline").toStdString()), "");
}

// Raw readings: an individuals chart, the moving range of two as spread.
TEST(Baseline, OfRawReadings) {
    const TrendSet set = TwoHours();
    ChartSettings settings;
    settings.size = {SubgroupSize::Raw, 0};
    settings.baseline = {0, 60 * Minute - 1};
    const ControlCharts charts = MakeControlCharts(*set.Data(), settings);
    // A line break in the identification would start a new line in the file, so it is written as
    // "?".
    const Baseline b = MakeBaseline(charts, settings, *set.Data(), "LINE\n3", Parameters());
    const std::string text = BaselineText(b);
    EXPECT_TRUE(Has(text, "\nident LINE?3\nfingerprint")) << "on one line";
    EXPECT_TRUE(Has(text, "\nsubgroup raw\nsubgroups 0\nsize 1\nspread MR\n")) << text;
    Baseline read;
    std::string why;
    ASSERT_TRUE(ParseBaseline(text, &read, &why)) << why;
    // The mean moving range is d2 (1.128) times sigma, and the upper limit is D4 (3.267) times
    // that range, both for pairs of readings.
    EXPECT_NEAR(read.SpreadLimits(LaneX).high, 3.267 * 1.128 * b.channels[LaneX].sigma, 0.01);
}

TEST(Baseline, TheFingerprintCoversWhatChangesTheReadings) {
    uint16_t image[link::ImageWords] = {};
    const Fingerprint before = TakeFingerprint(image);
    // Words 9 and 14 are the ends of a stretch that does not count; 15 and 89 are the first and
    // last words of the teach table.
    const struct {
        int word;
        bool counts;
    } words[] = {{0, true}, {2, true},  {3, true},   {4, false}, {7, false},
                 {8, true}, {9, false}, {14, false}, {15, true}, {89, true}};
    for (const auto &w : words) {
        SCOPED_TRACE(link::WordName(w.word) + " (" + std::to_string(w.word) + ")");
        uint16_t changed[link::ImageWords] = {};
        changed[w.word] = 7;
        // ChangedWords has to leave out the same words as the digest, or a difference could be
        // reported between equal fingerprints.
        EXPECT_EQ(ChangedWords(before, changed).size(), w.counts ? 1u : 0u);
        EXPECT_EQ(TakeFingerprint(changed).Digest() != before.Digest(), w.counts);
    }
    EXPECT_EQ(before.Digest().size(), 16u);
}

TEST(Baseline, SubgroupSizesAsTextAndBack) {
    // The last size is refused although its 10^14 milliseconds would still fit an int64_t.
    const struct {
        const char *text;
        std::optional<SubgroupSize> size;
    } cases[] = {
        {"raw", SubgroupSize{SubgroupSize::Raw, 0}},
        {"1 min", SubgroupSize{SubgroupSize::Time, Minute}},
        {"1min", SubgroupSize{SubgroupSize::Time, Minute}},
        {"10 s", SubgroupSize{SubgroupSize::Time, 10000}},
        {"2h", SubgroupSize{SubgroupSize::Time, 2 * 60 * Minute}},
        {"5 readings", SubgroupSize{SubgroupSize::Count, 5}},
        {"0 min", std::nullopt},
        {"min", std::nullopt},
        {"1 day", std::nullopt},
        {"-1 s", std::nullopt},
        {"99999999999 s", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseSubgroupText(c.text), c.size);
        if (c.size) {
            // The text written need not be the one read, "1min" for instance, but it must give the
            // same size.
            EXPECT_EQ(ParseSubgroupText(SubgroupText(*c.size)), c.size);
        }
    }
}

} // namespace

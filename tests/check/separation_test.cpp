// The separation of the taught colours: which active rows meet by the rule of
// the automatic adjustment, each row's margin, untaught rows, the spread of
// several readings, and the contrast modes' limits.
#include "check/separation.h"
#include "check/separation_lines.h"
#include "link/image.h"
#include "link/protocol.h"
#include "panel/connection.h"
#include "teach/auto_adjust.h"
#include "tests/support/test_env.h"

#include <string>
#include <vector>

using namespace varnik;
using check::Margin;
using check::RowPair;
using check::TableState;

namespace {

using Rows = std::vector<check::RowCells>;

// Rows not named lie far apart in a corner, each with an intensity band of its own.
TableState Table(int maxcolno, const Rows &rows, unsigned mode = link::ColourMode) {
    TableState t;
    t.maxcolno = maxcolno;
    t.evalmode = mode;
    // Row 2, if not named, becomes {3120, 200, 10, 22000, 0}. The filler bands are 1000 apart with
    // no tolerance, and neighbouring circles are 60 apart with radii of 10, so fillers do not meet
    // each other even when MAXCOL-No. makes them active.
    for (int row = 0; row < check::TableRows; ++row)
        t.rows[row] = row < int(rows.size()) ? rows[row]
                                             : check::RowCells{uint16_t(3000 + 60 * row), 200, 10,
                                                               uint16_t(20000 + 1000 * row), 0};
    return t;
}

// Keeps only the wording; a test that needs the rows a line points to calls SeparationLines
// itself.
std::vector<std::string> Texts(const TableState &t) {
    std::vector<std::string> texts;
    for (const check::CheckLine &line : check::SeparationLines(t))
        texts.push_back(line.text);
    return texts;
}

// gaps holds row 0's margin and then row 1's, and stays empty when neither finds the other as a
// partner.
struct PairCase {
    const char *name;
    TableState table;
    std::vector<RowPair> pairs;
    std::vector<int> gaps; // margins of rows 0 and 1, when both are compared
};

// A gap is the centre distance, cut to a whole number, less both CTOs, and rows meet at 0 or
// below. With centres 100 apart, 50 and 50 give 0 and 80 and 50 give -30; 9.899 becomes 9, which 5
// and 4 use up. Bands include their ends: 1000 and 1200 with ITO 100 share the value 1100, while
// 1201 starts at 1101 and is apart. A band of 50 with ITO 100 must reach down past 0 without
// wrapping round.
const PairCase pairCases[] = {
    {"circles touching",
     Table(2, {{1000, 1000, 50, 1000, 100}, {1100, 1000, 50, 1000, 100}}),
     {{0, 1}},
     {0, 0}},
    {"circles one apart",
     Table(2, {{1000, 1000, 50, 1000, 100}, {1101, 1000, 50, 1000, 100}}),
     {},
     {1, 1}},
    {"circles overlapping",
     Table(2, {{1000, 1000, 80, 1000, 100}, {1100, 1000, 50, 1000, 100}}),
     {{0, 1}},
     {-30, -30}},
    {"distance 9.899 taken as 9",
     Table(2, {{0, 0, 5, 1000, 100}, {7, 7, 4, 1000, 100}}),
     {{0, 1}},
     {0, 0}},
    {"bands sharing one value",
     Table(2, {{500, 500, 9, 1000, 100}, {500, 500, 9, 1200, 100}}),
     {{0, 1}},
     {-18, -18}},
    {"bands one apart", Table(2, {{500, 500, 9, 1000, 100}, {500, 500, 9, 1201, 100}}), {}, {}},
    {"band reaching below zero",
     Table(2, {{0, 0, 9, 50, 100}, {7, 7, 9, 0, 0}}),
     {{0, 1}},
     {-9, -9}},
    {"X/Y mode: bands apart, circles meet",
     Table(2, {{500, 500, 9, 1000, 100}, {510, 500, 1, 3000, 0}}, link::XYMode),
     {{0, 1}},
     {0, 0}},
    {"X/Y mode: circles apart",
     Table(2, {{500, 500, 9, 1000, 100}, {511, 500, 1, 1000, 100}}, link::XYMode),
     {},
     {1, 1}},
    {"fixed trigger mode: bands decide",
     Table(2, {{500, 500, 9, 1000, 100}, {500, 500, 9, 1201, 100}}, link::FixedTriggerMode),
     {},
     {}},
    {"second row inactive", Table(1, {{500, 500, 9, 1000, 100}, {500, 500, 9, 1000, 100}}), {}, {}},
    {"no active row", Table(0, {{500, 500, 9, 1000, 100}, {500, 500, 9, 1000, 100}}), {}, {}},
    {"MAXCOL-No. above 15",
     Table(60000, {{500, 500, 9, 1000, 100}, {500, 500, 9, 1000, 100}}),
     {{0, 1}},
     {-18, -18}},
    {"untaught rows take no part",
     Table(4, {{1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}}),
     {},
     {}},
    {"contrast mode: no pairs", Table(2, {{1150, 850, 1, 1, 1}, {1150, 850, 1, 1, 1}}, 3), {}, {}},
};

TEST(Separation, PairsMeetAtEachEdgeOfTheRule) {
    for (const PairCase &c : pairCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(check::OverlapPairs(c.table), c.pairs);
        const std::vector<Margin> margins = check::Margins(c.table);
        std::vector<int> gaps;
        // Drops the filler rows, which are active when MAXCOL-No. is 60000, and rows whose nearest
        // is -1, meaning that no partner was found.
        for (const Margin &m : margins)
            if (m.row < 2 && m.nearest >= 0 && m.nearest < 2) gaps.push_back(m.gap);
        EXPECT_EQ(gaps, c.gaps);
    }
}

// Each row's margin is to the nearest circle it is not told apart from by
// intensity, which need not be the nearest centre.
TEST(Separation, MarginIsToTheNearestCircleWithAnOverlappingBand) {
    // Row 2 would be the closest to row 0 by circles alone, 150 - 110 = 40, but its band of 2900
    // to 3100 does not meet 900 to 1100. Row 1 is 583 from row 3, a gap of 183, so its nearest is
    // row 0.
    const TableState t = Table(4, {{1000, 1000, 100, 1000, 100},
                                   {1300, 1000, 100, 1000, 100},   // distance 300: gap 100
                                   {1150, 1000, 10, 3000, 100},    // nearer, another band
                                   {1000, 1500, 300, 1000, 100}}); // distance 500: gap 100
    const std::vector<Margin> margins = check::Margins(t);
    ASSERT_EQ(margins.size(), 4u);
    EXPECT_EQ(margins[0].nearest, 1) << "the first of two at the same gap";
    EXPECT_EQ(margins[0].distance, 300);
    EXPECT_EQ(margins[0].gap, 100);
    // -1 stands for no partner, so the gap of such a row is not looked at.
    EXPECT_EQ(margins[2].nearest, -1);
    EXPECT_EQ(margins[3].nearest, 0);
    EXPECT_EQ(margins[3].gap, 100);
    EXPECT_EQ(Texts(t), (std::vector<std::string>{
                            "COLOR, MAXCOL-No. 4: rows 0 to 3 are evaluated",
                            "no two active rows overlap",
                            "row 0: margin 100 to row 1",
                            "row 1: margin 100 to row 0",
                            "row 2: no other active row shares its INT band",
                            "row 3: margin 100 to row 0",
                        }));
}

TEST(Separation, UntaughtRowsAreNamedOnce) {
    // Only five equal cells of 0 or of 1 count as untaught; a single differing cell makes the row
    // a taught one.
    EXPECT_EQ(check::LooksUntaught({0, 0, 0, 0, 0}), check::Untaught::AllZero);
    EXPECT_EQ(check::LooksUntaught({1, 1, 1, 1, 1}), check::Untaught::AllOne);
    EXPECT_EQ(check::LooksUntaught({1, 1, 1, 1, 0}), check::Untaught::No);
    EXPECT_EQ(check::LooksUntaught({0, 0, 0, 0, 1}), check::Untaught::No);

    // Rows 1 and 2 would touch if they took part: their distance of 1.41 is cut to 1, the CTOs add
    // up to 1, and the band 0 to 2 holds 0. Rows 0 and 3 are 100 apart with CTOs of 100 each,
    // which gives -100.
    const TableState t = Table(4, {{1000, 1000, 100, 1000, 100},
                                   {1, 1, 1, 1, 1},
                                   {0, 0, 0, 0, 0},
                                   {1100, 1000, 100, 1000, 100},
                                   {0, 0, 0, 0, 0}}); // row 4 is inactive
    // Row 4 is all zero too but lies beyond MAXCOL-No. 4, so it is not named.
    EXPECT_EQ(check::UntaughtRows(t), (std::vector<int>{1, 2}));
    const std::vector<check::CheckLine> lines = check::SeparationLines(t);
    std::vector<std::string> texts = Texts(t);
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "COLOR, MAXCOL-No. 4: rows 0 to 3 are evaluated",
                         "rows 0 and 3 overlap: a colour between them can match either",
                         "row 1 looks untaught: all cells 1, as RESET TABLE leaves them",
                         "row 2 looks untaught: all cells 0",
                         "row 0: margin -100 to row 3: the circles overlap by 100",
                         "row 3: margin -100 to row 0: the circles overlap by 100",
                     }));
    // A click on a line highlights the rows it names.
    EXPECT_EQ(std::pair(lines[0].rowA, lines[0].rowB), std::pair(-1, -1));
    // The order matters to these indices: the heading, the pairs, the untaught rows, then the
    // margins. -1 means no row.
    EXPECT_EQ(std::pair(lines[1].rowA, lines[1].rowB), std::pair(0, 3));
    EXPECT_EQ(std::pair(lines[2].rowA, lines[2].rowB), std::pair(1, -1));
    // A margin line names its own row first and the nearest row second, so both are highlighted.
    EXPECT_EQ(std::pair(lines[4].rowA, lines[4].rowB), std::pair(0, 3));
}

// A row taught from several readings: its tolerances against 3 x their spread.
TEST(Separation, TolerancesAgainstThreeTimesTheSpread) {
    struct Case {
        const char *name;
        unsigned mode;
        check::RowCells row;
        teach::RowSpread spread;
        std::string line;
    };
    // The third spread value is held against CTO, the fourth against ITO, and the fifth against
    // half the window in a contrast mode. Equality passes: 30 is enough for 10.0, while 26 falls
    // short of 26.1. Three times 22.000000000000004 lies just above 66 and must still pass, so a
    // plain comparison will not do. In X/Y mode the 99 is ignored and 40 fails against 42. The
    // contrast window gives (1150 - 850) / 2 = 150, exactly 3 x 50.
    const Case cases[] = {
        {"both at least",
         link::ColourMode,
         {1000, 1000, 100, 1000, 100},
         {20, "10:42:07", 7.3, 12},
         "row 0: CTO 100 ≥ 3 × spread 7.3, ITO 100 ≥ 3 × spread 12.0"},
        {"CTO exactly 3 x",
         link::ColourMode,
         {1000, 1000, 30, 1000, 100},
         {20, "", 10, 0},
         "row 0: CTO 30 ≥ 3 × spread 10.0, ITO 100 ≥ 3 × spread 0.0"},
        {"CTO just below",
         link::ColourMode,
         {1000, 1000, 26, 1000, 100},
         {20, "", 8.7, 0},
         "row 0: CTO 26 < 3 × spread 8.7, ITO 100 ≥ 3 × spread 0.0: parts of this colour will be "
         "missed"},
        {"ITO below",
         link::ColourMode,
         {1000, 1000, 100, 1000, 20},
         {20, "", 1, 7},
         "row 0: CTO 100 ≥ 3 × spread 1.0, ITO 20 < 3 × spread 7.0: parts of this colour will be "
         "missed"},
        {"ITO a DYN run wrote for a spread with rounding noise",
         link::ColourMode,
         {1000, 1000, 100, 1000, 66},
         {20, "", 0, 22.000000000000004},
         "row 0: CTO 100 ≥ 3 × spread 0.0, ITO 66 ≥ 3 × spread 22.0"},
        {"X/Y mode: CTO only",
         link::XYMode,
         {1000, 1000, 40, 0, 0},
         {5, "", 14, 99},
         "row 0: CTO 40 < 3 × spread 14.0: parts of this colour will be missed"},
        {"contrast mode: half the window",
         link::ContrastB,
         {1150, 850, 1, 1, 1},
         {5, "", 0, 0, 50},
         "row 0: half window 150 ≥ 3 × spread 50.0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TableState t = Table(1, {c.row}, c.mode);
        t.spreads[0] = c.spread;
        // With one active row the spread line comes last, so back() finds it whatever lines stand
        // before it.
        EXPECT_EQ(Texts(t).back(), c.line);
    }
}

TEST(Separation, ContrastModesShowTheLimits) {
    // In these modes the first cell is the upper limit and the second the lower one. The second
    // row is inactive and leaves no line.
    EXPECT_EQ(
        Texts(Table(1, {{1150, 850, 1, 1, 1}, {1100, 1100, 100, 1000, 100}}, link::ContrastR)),
        (std::vector<std::string>{"CONTRAST R, MAXCOL-No. 1: row 0 is evaluated",
                                  "row 0: RED from LL 850 to UL 1150"}));
    // No value can be at least 200 and at most 100, so the limits are still shown but a line is
    // added to say that nothing matches.
    EXPECT_EQ(Texts(Table(1, {{100, 200, 1, 1, 1}}, link::ContrastG)),
              (std::vector<std::string>{"CONTRAST G, MAXCOL-No. 1: row 0 is evaluated",
                                        "row 0: GREEN from LL 200 to UL 100",
                                        "row 0: UL is below LL: no GREEN value matches"}));
    // An untaught row gets no limits line, although its cells would read as a window from 1 to 1.
    EXPECT_EQ(Texts(Table(1, {{1, 1, 1, 1, 1}}, link::ContrastB)),
              (std::vector<std::string>{
                  "CONTRAST B, MAXCOL-No. 1: row 0 is evaluated",
                  "row 0 looks untaught: all cells 1, as RESET TABLE leaves them"}));
}

// Needs the panel's fixture because the adjustment works on the program's own table and
// connection, not on a TableState.
class SeparationAfterAdjust : public testenv::PanelTest {};

// Circles that AUTO ADJUST grew until they met are reported as touching;
// one unit less and they are apart.
TEST_F(SeparationAfterAdjust, AdjustedNeighboursTouch) {
    // The centres differ by 6 and 8, so they are exactly 10 apart and no rounding blurs the
    // result. The bands are equal, so only the circles can keep the rows apart.
    const check::RowCells a{1000, 1000, 1, 1000, 100}, b{1006, 1008, 1, 1000, 100};
    std::copy(a.begin(), a.end(), teach::ctt[0]);
    std::copy(b.begin(), b.end(), teach::ctt[1]);
    // Set before growing, to match the two rows that the table below treats as active.
    panel::conn.maxcolno = 2;
    teach::GrowTolerances();
    // A copy of its own: both filler rows are overwritten with the grown cells, and the change
    // further down leaves teach::ctt alone.
    TableState t = Table(2, {});
    for (int row : {0, 1})
        std::copy(std::begin(teach::ctt[row]), std::end(teach::ctt[row]), t.rows[row].begin());
    EXPECT_EQ(check::OverlapPairs(t), (std::vector<RowPair>{{0, 1}}));
    // A gap of exactly 0 is worded as touching, a negative one as overlapping. The grown CTOs must
    // therefore add up to 10.
    EXPECT_EQ(Texts(t)[1], "rows 0 and 1 touch: a colour between them can match either");
    // One unit less makes the sum 9 against a distance of 10, so the gap is 1 and the pair is
    // gone.
    --t.rows[1][teach::CTO];
    EXPECT_TRUE(check::OverlapPairs(t).empty());
    // The margins start at index 2 here, after the heading and the line saying that no rows
    // overlap.
    EXPECT_EQ(Texts(t)[2], "row 0: margin 1 to row 1");
}

} // namespace

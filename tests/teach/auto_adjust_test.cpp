// The automatic adjustment grows the radius of every active row until its
// circle meets an active row whose intensity band overlaps its own, or to 200.
#include "link/image.h"
#include "panel/connection.h"
#include "panel/globals.h"
#include "rte/graph.h"
#include "teach/auto_adjust.h"
#include "tests/teach/teach_fixture.h"

#include <cstdlib>
#include <random>
#include <vector>

using namespace varnik;
using namespace varnik::rte;
using teach::ctt;
using teachtest::Row;
namespace id = panel::id;

namespace {

// Adds nothing to TeachTest; a type of its own gives these tests their own suite name.
class AutoAdjustTest : public teachtest::TeachTest {};

// Rows not named keep this far corner and a band of their own; their CTO is 150.
const Row Spare{4000, 4000, 150, 60000, 0};

// A row lists X, Y, CTO, INT and ITO. The first maxcolno rows are active and grow again from
// radius 1, so the 9 or 150 they start with must not show in the result; the others keep their
// CTO.
struct AdjustCase {
    const char *name;
    int maxcolno;
    std::vector<Row> rows; // rows 0, 1, ... as the operator left them
    std::vector<int> cto;  // CTO of those rows afterwards
};

// "distance 9.899" traced: 49 + 49 = 98, whole root 9. Both circles grow together to 4. At radius
// 5 row 0 sees 9 > 4 + 4 and takes 5; row 1 then sees 9 <= 4 + 5 and stays at 4. From then on the
// two block each other, giving {5, 4}; the lower row number wins the odd unit.
const AdjustCase adjustCases[] = {
    {"no active row", 0, {{0, 0, 150, 1000, 100}, {0, 0, 77, 1000, 100}}, {150, 77}},
    {"one active row next to an overlapping one",
     1,
     {{0, 0, 150, 1000, 100}, {1, 1, 77, 1000, 100}},
     {200, 77}},
    {"bands apart at one point",
     2,
     {{500, 500, 9, 1000, 100}, {500, 500, 9, 1500, 100}},
     {200, 200}},
    {"bands sharing one value at one point",
     2,
     {{500, 500, 9, 1000, 100}, {500, 500, 9, 1200, 100}},
     {1, 1}},
    {"bands one apart at distance 9", 2, {{0, 0, 9, 1000, 100}, {7, 7, 9, 1201, 100}}, {200, 200}},
    {"distance 10", 2, {{1000, 1000, 9, 1000, 100}, {1006, 1008, 9, 1000, 100}}, {5, 5}},
    {"distance 9.899", 2, {{0, 0, 150, 1000, 100}, {7, 7, 150, 1000, 100}}, {5, 4}},
    {"distance 9, later row first", 2, {{7, 7, 9, 1000, 100}, {0, 0, 9, 1000, 100}}, {5, 4}},
    {"distance 3", 2, {{0, 0, 9, 1000, 100}, {3, 0, 9, 1000, 100}}, {2, 1}},
    {"distance 2", 2, {{0, 0, 9, 1000, 100}, {0, 2, 9, 1000, 100}}, {1, 1}},
    {"band reaching below zero", 2, {{0, 0, 9, 50, 100}, {7, 7, 9, 0, 0}}, {5, 4}},
    {"bands at the 16-bit top", 2, {{0, 0, 9, 65535, 65535}, {7, 7, 9, 0, 0}}, {5, 4}},
    {"inactive row at 150 blocks nobody",
     2,
     {{0, 0, 9, 1000, 100}, {3000, 0, 9, 1000, 100}, {0, 0, 150, 1000, 100}},
     {200, 200, 150}},
    {"a far row grows on",
     3,
     {{0, 0, 9, 1000, 100}, {7, 7, 9, 1000, 100}, {2000, 2000, 9, 1000, 100}},
     {5, 4, 200}},
    {"distance 100 with a row of another band between",
     3,
     {{0, 0, 9, 1000, 100}, {100, 0, 9, 1000, 100}, {3, 0, 9, 5000, 100}},
     {50, 50, 200}},
    {"far points of the 16-bit range",
     2,
     {{0, 0, 9, 1000, 100}, {65535, 65535, 9, 1000, 100}},
     {200, 200}},
};

TEST_F(AutoAdjustTest, GrowsTheActiveCirclesUntilTheyTouch) {
    for (const AdjustCase &c : adjustCases) {
        SCOPED_TRACE(c.name);
        for (int row = 0; row < teach::TableRows; ++row)
            SetCellRow(row, row < int(c.rows.size()) ? c.rows[row] : Spare);
        SetCtrlVal(panel::panel, id::EditMaxcolNo, c.maxcolno);
        // The graph starts at the back and polling starts on, so the checks below can tell that
        // AutoAdjust changed both.
        SetCtrlAttribute(panel::panel, id::GraphData2, AttrZPlanePosition, 100);
        panel::conn.poll = 1;

        teach::AutoAdjust();

        // Goes through all rows, so that a change to an inactive one is caught too, and compares
        // the cells as well as ctt, which must agree afterwards.
        for (int row = 0; row < teach::TableRows; ++row) {
            Row expected = row < int(c.rows.size()) ? c.rows[row] : Spare;
            if (row < int(c.cto.size())) expected[teach::CTO] = c.cto[row];
            EXPECT_EQ(CellRow(row), expected) << "row " << row;
            EXPECT_EQ(ctt[row][teach::CTO], expected[teach::CTO]) << "row " << row;
        }
        EXPECT_EQ(panel::conn.poll, 0);
        EXPECT_EQ(ZPlane(id::GraphData2), 0);
        for (int axis : {XAxis, YAxis}) {
            int mode = -1;
            double min = -1, max = -1;
            GetAxisScalingMode(panel::panel, id::GraphData2, axis, &mode, &min, &max);
            EXPECT_EQ(mode, ScaleManual);
            EXPECT_EQ(min, 0.0);
            EXPECT_EQ(max, 4095.0);
        }
        // The graph shows the final radii.
        const auto plots = Shapes(id::GraphData2);
        // One boundary line and three outlines for each of the 15 rows: 1 + 3 * 15 = 46. Plot 1 is
        // the first outline of row 0, as wide as twice its radius.
        ASSERT_EQ(plots.size(), 46u);
        EXPECT_DOUBLE_EQ(plots[1].x2 - plots[1].x1, 2.0 * Cell(0, teach::CTO));
    }
}

// The pair of "distance 9.899", this time started by the button, so the result must again be 5 and
// 4.
TEST_F(AutoAdjustTest, ButtonRunsTheAdjustment) {
    SetCellRow(0, {0, 0, 9, 1000, 100});
    SetCellRow(1, {7, 7, 9, 1000, 100});
    SetCtrlVal(panel::panel, id::EditMaxcolNo, 2);
    Click(id::AutoAdjust);
    EXPECT_EQ(Cell(0, teach::CTO), 5);
    EXPECT_EQ(Cell(1, teach::CTO), 4);
    EXPECT_EQ(ZPlane(id::GraphData2), 0);
}

// The growth stated once more, independently: the whole part of the distance
// by integer square root, and overlapping bands as |INTk - INTp| <= ITOk + ITOp.
int64_t WholeRoot(int64_t v) {
    // Counts up from 0, which is quick enough here: points at most 600 apart on each axis give a
    // root of at most 848.
    int64_t r = 0;
    while ((r + 1) * (r + 1) <= v)
        ++r;
    return r;
}

// Works in place: a row sees the radii that earlier rows took in the same round. Words 0 to 4 are
// X, Y, CTO, INT and ITO, and a count above 15 is cut to the table size.
void ReferenceGrowth(uint16_t table[15][5], int count) {
    const int n = count > 15 ? 15 : count;
    for (int radius = 2; radius <= 200; ++radius) {
        for (int k = 0; k < n; ++k) {
            bool free = true;
            for (int p = 0; p < n && free; ++p) {
                // A row is at distance 0 from itself with the same band, so without this it would
                // block its own growth.
                if (p == k) continue;
                // 64 bits are needed: two differences of 65535 give a sum of squares of
                // 8589672450, beyond 32 bits.
                const int64_t dx = int64_t(table[k][0]) - table[p][0];
                const int64_t dy = int64_t(table[k][1]) - table[p][1];
                const bool meet = WholeRoot(dx * dx + dy * dy) <= table[k][2] + table[p][2];
                // Bands that share just one value overlap: INT 1000 and 1200 with ITO 100 each
                // give 200 <= 200, while 1201 gives 201 and leaves both rows free.
                const bool bands =
                    std::llabs(int64_t(table[k][3]) - table[p][3]) <= table[k][4] + table[p][4];
                free = !(meet && bands);
            }
            // Takes the round's radius instead of adding one, so a free row that starts at 3 first
            // drops to 2.
            if (free) table[k][2] = uint16_t(radius);
        }
    }
}

TEST_F(AutoAdjustTest, GrowthMatchesADirectRestatement) {
    const uint32_t seed = testenv::TestSeed(1500);
    SCOPED_TRACE(testing::Message() << "seed " << seed << " (VARNIK_TEST_SEED)");
    std::mt19937 rng(seed);
    // Covers no active row, a single one, the full table and counts beyond it, which must act like
    // 15.
    const int counts[] = {0, 1, 2, 5, 14, 15, 16, 20, 65535};
    for (int trial = 0; trial < 400; ++trial) {
        // Points in a small patch and few band choices, so circles and bands meet often.
        const int spread = std::uniform_int_distribution<>(1, 600)(rng);
        std::uniform_int_distribution<> at(0, spread), inten(0, 2000), tol(0, 300);
        uint16_t expected[15][5];
        for (int row = 0; row < 15; ++row) {
            // A braced list is evaluated from left to right, so the draws keep their order for a
            // given seed. CTO starts at 1 to 3.
            const int values[5] = {at(rng), at(rng), 1 + tol(rng) % 3, inten(rng), tol(rng)};
            for (int w = 0; w < 5; ++w)
                expected[row][w] = ctt[row][w] = uint16_t(values[w]);
        }
        // GrowTolerances is called directly here, so the count and ctt are set without going
        // through the panel's controls.
        panel::conn.maxcolno = uint16_t(counts[trial % std::size(counts)]);
        ReferenceGrowth(expected, panel::conn.maxcolno);
        teach::GrowTolerances();
        for (int row = 0; row < 15; ++row)
            for (int w = 0; w < 5; ++w)
                ASSERT_EQ(ctt[row][w], expected[row][w])
                    << "trial " << trial << ", maxcolno " << panel::conn.maxcolno << ", row " << row
                    << ", word " << w;
    }
}

} // namespace

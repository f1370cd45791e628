// What the window works out for the rows in view: statistics, colour shares,
// a taught row's tolerances and capability, the baseline and its flags; and
// the exports.
#include "panel/globals.h"
#include "panel/ids.h"
#include "rte/popup.h"
#include "spc/capability.h"
#include "tests/trends/trends_fixture.h"
#include "trends/trends_window.h"

#include <QImage>
#include <QListWidget>
#include <algorithm>
#include <filesystem>

using namespace trendstest;
using namespace varnik;

namespace {

bool Has(const std::string &text, const std::string &part) {
    return text.find(part) != std::string::npos;
}

class AnalysisTest : public TrendsTest {
  protected:
    // Rows a second apart: any two rows span at least the shortest view.
    void Open(int rows, const std::function<link::RowValues(int)> &row) {
        ASSERT_TRUE(trends::OpenTrendsWith(Write("rec.csv", RecText(rows, row, 1000))));
    }
    // Both ends are row indices from 0 and belong to the view. The window's callback is called
    // directly after SetView, with the event of a changed value, so that the statistics read next
    // are those of the new view.
    static void ViewRows(int64_t from, int64_t last) {
        const rte::TrendData &d = *Chart()->Data();
        Chart()->SetView({d.Time(from), d.Time(last)});
        trends::CBF_TrendChart(trends::trends_panel, tid::TrendChart, rte::EventValueChanged,
                               nullptr, 0, 0);
    }
    // Without a baseline the list holds one line asking for it, so a size of 1 need not mean one
    // flag.
    static std::vector<std::string> Flags() {
        auto *list =
            qobject_cast<QListWidget *>(rte::CtrlWidget(trends::trends_panel, tid::TrendsFlags));
        std::vector<std::string> lines;
        for (int i = 0; i < list->count(); ++i)
            lines.push_back(list->item(i)->text().toStdString());
        return lines;
    }
};

TEST_F(AnalysisTest, StatisticsOfTheViewAndTheColourNumbersByShare) {
    // The values run RED, GREEN, BLUE, X, Y, INT, C-No. Seven of the ten rows carry colour number
    // 0 and three carry 255, which the statistics list as none.
    Open(10, [](int i) {
        return link::RowValues{100,
                               200,
                               300,
                               static_cast<uint16_t>(1000 + i),
                               2000,
                               800,
                               static_cast<uint16_t>(i < 7 ? 0 : 255)};
    });
    // The text is cut before its Subgroups part. For X the squared deviations sum to 82.5, and sd
    // is sqrt(82.5 / 9) = 3.03: divided by n - 1, not n.
    EXPECT_EQ(Text(tid::TrendsStats).substr(0, Text(tid::TrendsStats).find("\nSubgroups")),
              "In view\n"
              "  2024-03-05 14:00:00\n"
              "  2024-03-05 14:00:09\n"
              "  10 readings, 1 subgroup of 1 min\n"
              "\n"
              "             min       max      mean        sd\n"
              "X           1000      1009    1004.5      3.03\n"
              "Y           2000      2000    2000.0      0.00\n"
              "INT          800       800     800.0      0.00\n"
              "RED          100       100     100.0      0.00\n"
              "GREEN        200       200     200.0      0.00\n"
              "BLUE         300       300     300.0      0.00\n"
              "\n"
              "C-No       share     total  readings\n"
              "0         70.0 %    70.0 %         7\n"
              "none      30.0 %   100.0 %         3\n");
    ViewRows(7, 9);
    EXPECT_TRUE(Has(Text(tid::TrendsStats), "none     100.0 %   100.0 %         3\n"));
    EXPECT_EQ(LaneNames(), (std::vector<std::string>{"X mean", "X R", "Y mean", "Y R", "INT mean",
                                                     "INT R", "RED mean", "RED R", "GREEN mean",
                                                     "GREEN R", "BLUE mean", "BLUE R", "C-No"}))
        << "ten readings a subgroup at most: the range";
    Choose(tid::TrendsSubgroup, 0);
    Choose(tid::TrendsLanes, 1);
    EXPECT_EQ(LaneNames(), (std::vector<std::string>{"X", "Y", "INT", "C-No"}));
    EXPECT_TRUE(Chart()->Lanes().back().IsShares()) << "C-No is a category, no line";
}

// The taught row is read from the teach table as the operator sees it.
TEST_F(AnalysisTest, ReadingsOutsideTheTaughtRowsToleranceAndItsCapability) {
    // Seen from X 1000, Y 1000 the readings lie 0, 50, 100, 101 and 200 away; the intensities
    // differ from 800 by 0, 50, 51, -40 and -51.
    const uint16_t xy[][2] = {{1000, 1000}, {1030, 1040}, {1060, 1080}, {1101, 1000}, {1000, 800}};
    const uint16_t intensity[] = {800, 850, 851, 760, 749};
    Open(5, [&](int i) { return link::RowValues{1, 1, 1, xy[i][0], xy[i][1], intensity[i], 0}; });
    const uint16_t row2[] = {1000, 1000, 100, 800, 50};
    for (int column = 1; column <= 5; ++column)
        testenv::SetCellValue(column, 3, row2[column - 1]);
    Choose(tid::TrendsRow, 2);

    const rte::TrendData &d = *Chart()->Data();
    // Both lanes are in percent of the tolerance: distance 50 of CTO 100 gives 50, and an
    // intensity 51 too low against ITO 50 gives -102.
    EXPECT_FLOAT_EQ(d.Value(spc::LaneDistance, 1), 50);
    EXPECT_FLOAT_EQ(d.Value(spc::LaneDistance, 2), 100) << "on the circle is inside";
    EXPECT_FLOAT_EQ(d.Value(spc::LaneIntOffset, 4), -102);
    EXPECT_EQ(LaneNames().back(), "INT-DEV");
    // DIST 0, 50, 100, 101, 200: mean 90.2, sd 74.2, Cpk 9.8 / 222.6; INT-DEV
    // 0, 100, 102, -80, -102: mean 4, sd 96.3, Cpk 96 / 288.9.
    const std::string stats = Text(tid::TrendsStats);
    // Exactly 100 % counts as inside, so 101 and 200 are outside the circle, 102 and -102 outside
    // ITO. The Cpk of DIST has just an upper limit, 100 - 90.2 = 9.8; INT-DEV has limits at -100
    // and 100, and the nearer one, 96 away, counts.
    EXPECT_TRUE(Has(stats, "Row 2: X 1000, Y 1000, CTO 100,\n       INT 800, ITO 50\n"
                           "  outside the circle:  2 (40.0 %)\n"
                           "  outside INT +/- ITO: 2 (40.0 %)\n"
                           "  DIST mean 90.2 %, sd 74.2 %, Cpk 0.04\n"
                           "  INT-DEV mean 4.0 %, sd 96.3 %, Cpk 0.33\n"))
        << stats;

    testenv::SetCellValue(3, 3, 250); // a wider circle in the table
    // The row is chosen again to take up the changed cell. The farthest reading, 200 away, is now
    // at 80 % of CTO 250, so none is outside.
    Choose(tid::TrendsRow, 2);
    EXPECT_TRUE(Has(Text(tid::TrendsStats), "outside the circle:  0 (0.0 %)"));

    Choose(tid::TrendsRow, -1);
    EXPECT_EQ(LaneNames().back(), "C-No");
    EXPECT_FALSE(Chart()->Data()->Holds(spc::LaneDistance)) << "no memory for nothing";
    EXPECT_FALSE(Has(Text(tid::TrendsStats), "outside the circle"));
}

// An hour of readings a second, X wobbling by 2 around 1000; from minute 20
// to 30 X stands 10 higher. The baseline over the first 20 minutes flags the
// shift's subgroups, and the list zooms to them.
TEST_F(AnalysisTest, TheBaselineOfSubgroupsFlagsTheShiftAndTheListZoomsToIt) {
    // X alternates between 998 and 1002, so a full minute averages exactly 1000, or 1010 while
    // shifted. Rows 1200 to 1799 fill minutes 20 to 29, ten whole subgroups, with none half
    // shifted.
    Open(3600, [](int i) {
        const bool shifted = i >= 1200 && i < 1800;
        const uint16_t x = static_cast<uint16_t>(1000 + (i % 2 ? 2 : -2) + (shifted ? 10 : 0));
        return link::RowValues{1, 1, 1, x, 1000, 800, 0};
    });
    ViewRows(0, 0);
    Click(tid::TrendsBaseline);
    ASSERT_EQ(popups.messages.size(), 1u) << "one subgroup is no baseline";
    EXPECT_EQ(popups.messages[0].text,
              " A baseline needs at least 2 subgroups of 2 or more values in view.");

    // Row 1199 is the last before the shift. One row more would bring shifted values into the
    // baseline and move its centre and sigma.
    ViewRows(0, 1199);
    Click(tid::TrendsBaseline);
    int on = -1;
    rte::GetCtrlVal(trends::trends_panel, tid::TrendsBaseline, &on);
    EXPECT_EQ(on, 1);
    // The squared deviations of 60 readings sum to 240, so s is sqrt(240 / 59) = 2.017. That alone
    // would put the limits 0.78 from the centre; they are widened to 999 and 1001.
    const std::string stats = Text(tid::TrendsStats);
    // 60 readings a subgroup, s 2.017 each: sigma 2.017 / c4(60), the
    // limits 1000 +/- 3 * 2.026 / sqrt(60), and at least a count away.
    EXPECT_TRUE(Has(stats, "Baseline: 20 subgroups, 1,200 readings;\n"
                           "  limits for n = 60 (each subgroup by its n)\n"
                           "          centre     sigma       low      high\n"
                           "X         1000.0      2.03     999.0    1001.0\n"))
        << stats;
    // The ten shifted means lie beyond 1001. A run needs eight means in a row on one side of the
    // centre, so it is first complete at minute 27 and holds for 28 and 29. The other means lie on
    // the centre itself and start no run.
    EXPECT_TRUE(Has(stats, "Rules: beyond 3 sigma; run of 8\n"
                           "  X beyond 3 sigma (10)\n"
                           "  X run of 8 (3)\n"))
        << stats;
    // The 13 hits make 10 entries, because a subgroup that breaks both rules gets one line naming
    // both. Index 0 is minute 20, so index 7 is minute 27.
    const std::vector<std::string> flags = Flags();
    ASSERT_EQ(flags.size(), 10u);
    EXPECT_EQ(flags[0], "14:20:00  X  beyond 3 sigma");
    EXPECT_EQ(flags[7], "14:27:00  X  beyond 3 sigma; run of 8");

    rte::SetCtrlIndex(trends::trends_panel, tid::TrendsFlags, 7);
    rte::detail::RaiseCtrlEvent(trends::trends_panel, tid::TrendsFlags, rte::EventCommit);
    // The zoom is centred on the middle of the subgroup, 14:27:30, not on its start.
    const int64_t middle = spc::ChartTime(At(27 * 60000 + 30000));
    EXPECT_EQ(Chart()->View(), (rte::TrendChart::Span{middle - 15 * 60000, middle + 15 * 60000}))
        << "15 subgroups either side";

    Choose(tid::TrendsRuleBeyond, 0);
    EXPECT_EQ(Flags().size(), 3u) << "the rules switched off flag nothing";
    Click(tid::TrendsBaseline);
    EXPECT_FALSE(Has(Text(tid::TrendsStats), "Baseline:"));
    EXPECT_EQ(Flags(), (std::vector<std::string>{"Press BASELINE to apply the rules."}));
}

TEST_F(AnalysisTest, EwmaLanesWithTheirLimitsForXYAndInt) {
    // X repeats 1000 to 1004, and a subgroup of 10 seconds holds two full cycles, so its mean is
    // exactly 1002. Ten minutes give 60 subgroups, enough for the index 50 used below.
    Open(600, [](int i) {
        return link::RowValues{1, 1, 1, static_cast<uint16_t>(1000 + i % 5), 1000, 800, 0};
    });
    Choose(tid::TrendsSubgroup, 10000);
    Choose(tid::TrendsEwma, 1);
    EXPECT_EQ(LaneNames().size(), 13u) << "no EWMA without a baseline";
    Click(tid::TrendsBaseline);
    const std::vector<std::string> names = LaneNames();
    EXPECT_EQ(std::count_if(names.begin(), names.end(),
                            [](const std::string &n) { return Has(n, "EWMA"); }),
              3);
    EXPECT_EQ(names[2], "X EWMA");
    const rte::TrendLane &ewma = Chart()->Lanes()[2];
    // The usual limit factor for the i-th subgroup is sqrt(w / (2 - w) * (1 - (1 - w)^(2i))). With
    // w = 0.20 it is 0.2 at the first and close to 0.333 at the 51st, so the lower limit falls.
    const rte::TrendGuides first = ewma.rowGuides(0), late = ewma.rowGuides(50);
    EXPECT_LT(late.low, first.low) << "the limits widen as the chart starts";
    EXPECT_NEAR(first.centre, 1002, 1e-9);
    EXPECT_TRUE(Has(Text(tid::TrendsStats), "Rules: beyond 3 sigma; run of 8; EWMA 0.20\n"));
}

TEST_F(AnalysisTest, ExportsTheRowsOrTheSubgroupsInViewAndTheChartsWithATitle) {
    // The first three numbers are RED, GREEN and BLUE; X, Y and INT are derived from them, so X
    // averages 1161 in the table below, not 1029.5.
    const auto row = [](int i) { return Plausible(1000 + i, 2000, 600, i % 3); };
    Open(300, row);
    const std::string text = RecText(300, row, 1000);
    const std::vector<std::string> lines = testenv::Lines(text);
    ViewRows(10, 19);
    const std::string csv = dir.filePath("view.csv").toStdString();
    popups.fileAnswers.push_back(csv);
    Choose(tid::TrendsSubgroup, 0);
    Click(tid::TrendsCsv);
    std::string expected = lines[0] + "\n";
    for (int i = 11; i <= 20; ++i)
        expected += lines[i] + "\n";
    EXPECT_EQ(testenv::ReadFile(csv), expected);
    ASSERT_FALSE(popups.fileRequests.empty());
    EXPECT_EQ(popups.fileRequests.back().buttonLabel, rte::FileButtonSave);

    // Exported over, a file keeps its permissions.
    testenv::WriteFile(csv, "old\n");
    std::filesystem::permissions(csv, std::filesystem::perms::owner_read |
                                          std::filesystem::perms::owner_write);
    popups.fileAnswers.push_back(csv);
    Click(tid::TrendsCsv);
    EXPECT_EQ(testenv::ReadFile(csv), expected);
    EXPECT_EQ(std::filesystem::status(csv).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    Choose(tid::TrendsSubgroup, 60000);
    Click(tid::TrendsAll);
    // The baseline is taken over the rows in view, so all rows have to be shown first. Rows 10 to
    // 19 alone are a single subgroup, too few for one.
    Click(tid::TrendsBaseline);
    const std::string table = dir.filePath("subgroups.csv").toStdString();
    popups.fileAnswers.push_back(table);
    Click(tid::TrendsCsv);
    const std::vector<std::string> rows = testenv::Lines(testenv::ReadFile(table));
    ASSERT_EQ(rows.size(), 6u);
    // The EWMA columns for X, Y and INT are there even while EWMA is off; their cells are then
    // empty, seen as two commas in a row.
    EXPECT_EQ(rows[0], "time,n,X mean,X s,X EWMA,Y mean,Y s,Y EWMA,INT mean,INT s,INT EWMA,"
                       "RED mean,RED s,GREEN mean,GREEN s,BLUE mean,BLUE s,flags");
    // RED 1000 to 1059 in the first minute: mean 1029.5, s 17.46; the
    // readings rise all the time, so each minute but the middle one lies
    // beyond the limits of the five.
    EXPECT_EQ(rows[1], "2024-03-05T14:00:00.000,60,1161.000,14.153,,2256.067,10.884,,1209.500,"
                       "5.815,,1029.500,17.464,2000.000,0.000,600.000,0.000,X: beyond 3 sigma | "
                       "Y: beyond 3 sigma | INT: beyond 3 sigma | RED: beyond 3 sigma");
    // flags is the last column, so a trailing comma is an empty cell. The RED centre is 1149.5,
    // the mean of this third minute; the first, at 1029.5, is 120 away where the limit is about
    // 6.8.
    EXPECT_EQ(rows[3].back(), ',') << "the middle minute: no flag";

    // The recording shown is never written to.
    const std::string shown = dir.filePath("rec.csv").toStdString();
    popups.fileAnswers.push_back(shown);
    Click(tid::TrendsCsv);
    EXPECT_EQ(testenv::ReadFile(shown), text);
    ASSERT_EQ(popups.messages.size(), 1u);
    EXPECT_EQ(popups.messages[0].text, " ATTENTION! \n \n VALUES NOT SAVED \n " + shown +
                                           " \n is a recording opened here: choose another file");

    const std::string png = dir.filePath("charts.png").toStdString();
    popups.fileAnswers.push_back(png);
    Click(tid::TrendsPng);
    // At first at the window's size; or at a size chosen for a report, the
    // chart drawn at that size under its title.
    const QSize window = rte::PanelWidget(trends::trends_panel)->size(), chart = Chart()->size();
    EXPECT_EQ(QImage(QString::fromStdString(png)).size(), window * Chart()->devicePixelRatioF());
    // The size is one number, width * 10000 + height.
    rte::SetCtrlVal(trends::trends_panel, tid::TrendsPngSize, 19201080);
    popups.fileAnswers.push_back(png);
    Click(tid::TrendsPng);
    const QImage image(QString::fromStdString(png));
    EXPECT_EQ(image.size(), QSize(1920, 1080));
    int plotRight = 0; // the lanes are white up to the right edge of the plot
    for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, 540) == qRgb(255, 255, 255)) plotRight = x;
    EXPECT_GT(plotRight, 1700) << "the chart drawn at the size, not a small one in a frame";
    EXPECT_EQ(Chart()->size(), chart) << "the chart on the screen as it was";
    const std::vector<std::string> title = trends::TheWindow().ImageTitle();
    ASSERT_EQ(title.size(), 2u);
    EXPECT_EQ(title[0], shown + "   2024-03-05 14:00:00 to 2024-03-05 14:04:59");
    // Four fired per value: the five minutes less the middle one. Five subgroups cannot make a run
    // of 8, and GREEN and BLUE are constant, so neither is named.
    EXPECT_EQ(title[1], "Subgroup 1 min; baseline 2024-03-05 14:00:00 to 2024-03-05 14:04:59; "
                        "rules beyond 3 sigma; run of 8; fired: X beyond 3 sigma (4), Y beyond 3 "
                        "sigma (4), INT beyond 3 sigma (4), RED beyond 3 sigma (4)");

    // The folder is not there, so the write fails and the system's reason ends up in the message.
    popups.fileAnswers.push_back(dir.filePath("gone/view.csv").toStdString());
    Click(tid::TrendsCsv);
    ASSERT_EQ(popups.messages.size(), 2u);
    EXPECT_TRUE(Has(popups.messages[1].text, "cannot write the file: No such file or directory"));
}

} // namespace

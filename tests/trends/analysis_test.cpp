// What the window works out for the rows in view: statistics, colour shares,
// a taught row's tolerances, the baseline; and the exports.
#include "panel/globals.h"
#include "panel/ids.h"
#include "rte/popup.h"
#include "tests/trends/trends_fixture.h"
#include "trends/analysis.h"

#include <QImage>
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
    static void ViewRows(int64_t from, int64_t last) {
        const rte::TrendData &d = *Chart()->Data();
        Chart()->SetView({d.Time(from), d.Time(last)});
        trends::CBF_TrendChart(trends::trends_panel, tid::TrendChart, rte::EventValueChanged,
                               nullptr, 0, 0);
    }
};

TEST_F(AnalysisTest, StatisticsOfTheViewAndTheShareOfEachColourNumber) {
    Open(10, [](int i) {
        return link::RowValues{100,
                               200,
                               300,
                               static_cast<uint16_t>(1000 + i),
                               2000,
                               800,
                               static_cast<uint16_t>(i < 7 ? 0 : 255)};
    });
    const std::string stats = Text(tid::TrendsStats);
    EXPECT_EQ(stats.substr(0, stats.find("C-No\n")), "In view\n"
                                                     "  2024-03-05 14:00:00\n"
                                                     "  2024-03-05 14:00:09\n"
                                                     "  10 readings\n"
                                                     "\n"
                                                     "            min      max     mean       sd\n"
                                                     "X          1000     1009   1004.5     3.03\n"
                                                     "Y          2000     2000   2000.0     0.00\n"
                                                     "INT         800      800    800.0     0.00\n"
                                                     "RED         100      100    100.0     0.00\n"
                                                     "GREEN       200      200    200.0     0.00\n"
                                                     "BLUE        300      300    300.0     0.00\n"
                                                     "C-No          0      255     76.5   123.18\n"
                                                     "\n");
    EXPECT_TRUE(Has(stats, "C-No\n  0: 70.0 % (7)\n  255 (none): 30.0 % (3)\n")) << stats;

    ViewRows(7, 9);
    EXPECT_TRUE(Has(Text(tid::TrendsStats), "  255 (none): 100.0 % (3)\n"));
}

// The taught row is read from the teach table as the operator sees it.
TEST_F(AnalysisTest, ReadingsOutsideTheTaughtRowsCircleAndIntensityBand) {
    const uint16_t xy[][2] = {{1000, 1000}, {1030, 1040}, {1060, 1080}, {1101, 1000}, {1000, 800}};
    const uint16_t intensity[] = {800, 850, 851, 760, 749};
    Open(5, [&](int i) { return link::RowValues{1, 1, 1, xy[i][0], xy[i][1], intensity[i], 0}; });
    const uint16_t row2[] = {1000, 1000, 100, 800, 50};
    for (int column = 1; column <= 5; ++column)
        testenv::SetCellValue(column, 3, row2[column - 1]);
    rte::SetCtrlVal(trends::trends_panel, tid::TrendsRow, 2);
    trends::CBF_TrendsRow(trends::trends_panel, tid::TrendsRow, rte::EventCommit, nullptr, 0, 0);

    const rte::TrendData &d = *Chart()->Data();
    EXPECT_FLOAT_EQ(d.Value(trends::LaneDistance, 1), 50);
    EXPECT_FLOAT_EQ(d.Value(trends::LaneDistance, 2), 100) << "on the circle is inside";
    EXPECT_FLOAT_EQ(d.Value(trends::LaneIntOffset, 4), -102);
    EXPECT_TRUE(Chart()->LaneVisible(trends::LaneDistance));
    const std::string stats = Text(tid::TrendsStats);
    EXPECT_TRUE(Has(stats, "Row 2: X 1000, Y 1000, CTO 100,\n       INT 800, ITO 50\n"
                           "  outside the circle:  2 (40.0 %)\n"
                           "  outside INT +/- ITO: 2 (40.0 %)\n"))
        << stats;

    testenv::SetCellValue(3, 3, 250); // a wider circle in the table
    trends::CBF_TrendsRow(trends::trends_panel, tid::TrendsRow, rte::EventCommit, nullptr, 0, 0);
    EXPECT_TRUE(Has(Text(tid::TrendsStats), "outside the circle:  0 (0.0 %)"));

    rte::SetCtrlVal(trends::trends_panel, tid::TrendsRow, -1);
    trends::CBF_TrendsRow(trends::trends_panel, tid::TrendsRow, rte::EventCommit, nullptr, 0, 0);
    EXPECT_FALSE(Chart()->LaneVisible(trends::LaneDistance));
    EXPECT_FALSE(Has(Text(tid::TrendsStats), "outside the circle"));
}

TEST(FirstRun, EightInARowOnOneSideAfterTheBaseline) {
    const struct {
        std::vector<float> values; // after two baseline rows with mean 10
        int64_t first;             // of the run, -1: none
    } cases[] = {
        {{11, 11, 11, 11, 11, 11, 11, 11}, 2},
        {{11, 11, 11, 11, 11, 11, 11, 9, 9, 9, 9, 9, 9, 9, 9}, 9},
        {{11, 11, 11, 11, 10, 11, 11, 11, 11}, -1}, // a value on the mean ends a run
        {{11, 11, 11, 11, 11, 11, 11}, -1},
    };
    for (const auto &c : cases) {
        rte::TrendData d(trends::LaneCount);
        float row[trends::LaneCount] = {};
        for (float v : {5.f, 15.f}) {
            row[trends::LaneY] = v;
            d.Append(0, row);
        }
        const trends::Baseline b = trends::TakeBaseline(d, {0, 2});
        EXPECT_EQ(b.mean[trends::LaneY], 10);
        for (float v : c.values) {
            row[trends::LaneY] = v;
            d.Append(0, row);
        }
        const std::vector<int64_t> run = trends::FirstRun(d, trends::LaneY, b);
        if (c.first < 0) {
            EXPECT_TRUE(run.empty());
            continue;
        }
        ASSERT_EQ(run.size(), 8u);
        EXPECT_EQ(run.front(), c.first);
        EXPECT_EQ(run.back(), c.first + 7);
    }
}

// BASELINE takes the rows in view; the limits hold for every row after.
TEST_F(AnalysisTest, TheBaselineGivesLimitsAndCountsTheReadingsBeyond) {
    Open(1, [](int) { return link::RowValues{1, 1, 1, 1000, 1000, 800, 0}; });
    Click(tid::TrendsBaseline);
    EXPECT_EQ(popups.messages.size(), 1u) << "one reading is no baseline";
    int on = -1;
    rte::GetCtrlVal(trends::trends_panel, tid::TrendsBaseline, &on);
    EXPECT_EQ(on, 0);

    Open(120, [](int i) {
        uint16_t y = i % 2 ? 1002 : 1000;  // mean 1001, sd about 1
        if (i >= 105 && i < 113) y = 1002; // eight above the mean
        if (i == 115) y = 1010;            // beyond the limit
        return link::RowValues{1, 1, 1, 1000, y, 800, 0};
    });
    ViewRows(0, 99);
    Click(tid::TrendsBaseline);
    rte::GetCtrlVal(trends::trends_panel, tid::TrendsBaseline, &on);
    EXPECT_EQ(on, 1);
    trends::CBF_TrendsAll(trends::trends_panel, tid::TrendsAll, rte::EventCommit, nullptr, 0, 0);
    const std::string stats = Text(tid::TrendsStats);
    // Y: mean 1001, sd 1.005 -> 997.98 to 1004.02; one reading beyond; the
    // run starts at row 105, 105 s after 14:00:00.
    EXPECT_TRUE(Has(stats, "Baseline: mean +/- 3 sd\n"
                           "             low      high    beyond  run of 8\n"
                           "X         1000.0    1000.0         0      none\n"
                           "Y          998.0    1004.0         1  14:01:45\n"))
        << stats;

    Click(tid::TrendsBaseline);
    EXPECT_FALSE(Has(Text(tid::TrendsStats), "Baseline"));
}

TEST_F(AnalysisTest, ExportsTheRowsInViewAsRecAndTheChartsAsAnImage) {
    const auto row = [](int i) { return Plausible(1000 + i, 2000, 600, i % 3); };
    Open(40, row);
    const std::string text = RecText(40, row, 1000);
    const std::vector<std::string> lines = testenv::Lines(text);
    ViewRows(10, 19);
    const std::string csv = dir.filePath("view.csv").toStdString();
    popups.fileAnswers.push_back(csv);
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

    // The recording shown is never written to.
    const std::string shown = dir.filePath("rec.csv").toStdString();
    popups.fileAnswers.push_back(shown);
    Click(tid::TrendsCsv);
    EXPECT_EQ(testenv::ReadFile(shown), text);
    ASSERT_EQ(popups.messages.size(), 1u);
    EXPECT_EQ(popups.messages[0].text, " ATTENTION! \n \n VALUES NOT SAVED \n " + shown +
                                           " \n is the recording opened here: choose another file");

    const std::string png = dir.filePath("charts.png").toStdString();
    popups.fileAnswers.push_back(png);
    Click(tid::TrendsPng);
    const QImage image(QString::fromStdString(png));
    EXPECT_EQ(image.size(), Chart()->size() * Chart()->devicePixelRatioF());

    popups.fileAnswers.push_back(dir.filePath("gone/view.csv").toStdString());
    Click(tid::TrendsCsv);
    ASSERT_EQ(popups.messages.size(), 2u);
    EXPECT_TRUE(Has(popups.messages[1].text, "cannot write the file: No such file or directory"));
}

} // namespace

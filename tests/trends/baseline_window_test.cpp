// Baselines in the trends window: SAVE BASELINE writes the one in force with
// the sensor and parameter set of its readings, LOAD BASELINE applies one to
// whatever is shown; and the source line never runs past the window.
#include "link/image.h"
#include "link/parafile_io.h"
#include "panel/connection.h"
#include "panel/globals.h"
#include "rte/popup.h"
#include "spc/baseline.h"
#include "tests/trends/trends_fixture.h"
#include "trends/help_texts.h"
#include "trends/trends_window.h"

#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>

using namespace trendstest;
using namespace varnik;

namespace {

bool Has(const std::string &text, const std::string &part) {
    return text.find(part) != std::string::npos;
}

// An hour of readings a second, X 1000 +/- 2; from minute `shiftFrom` on X
// stands 10 higher.
std::string Hour(int shiftFrom = 60) {
    return RecText(
        3600,
        [=](int i) {
            const uint16_t x = uint16_t(1000 + (i % 2 ? 2 : -2) + (i >= shiftFrom * 60 ? 10 : 0));
            return link::RowValues{1, 1, 1, x, 1000, 800, uint16_t(i % 100 ? 3 : 255)};
        },
        1000);
}

class BaselineWindowTest : public TrendsTest {
  protected:
    // A steady hour of the monitor's sensor line1, with its event log and
    // the parameter set it read, every word 7.
    std::string Monitored() {
        Write("line1-events.csv", "time,event,detail\n"
                                  "2024-03-05T13:00:00.000,started,\"/dev/ttyUSB0, SENSOR A\"\n");
        std::string words;
        for (int word = 0; word < link::ImageWords; ++word)
            words += "7\n";
        Write("line1-parameters.dat", words);
        return Write("line1-2024-03-05.csv", Hour());
    }
    static int Lit(int control) {
        int on = -1;
        rte::GetCtrlVal(trends::trends_panel, control, &on);
        return on;
    }
    static bool Greyed(int control) {
        int greyed = -1;
        rte::GetCtrlAttribute(trends::trends_panel, control, rte::AttrGreyed, &greyed);
        return greyed == 1;
    }
    std::string Saved() {
        const std::string path = dir.filePath("line1.baseline").toStdString();
        popups.fileAnswers.push_back(path);
        Click(tid::TrendsSaveBaseline);
        return path;
    }
};

TEST_F(BaselineWindowTest, SavedWithItsSensorAndAppliedToAnotherRecordingLiveOrNot) {
    ASSERT_TRUE(trends::OpenTrendsWith(Monitored()));
    ASSERT_TRUE(Greyed(tid::TrendsSaveBaseline)) << "nothing to save without a baseline";
    Click(tid::TrendsSaveBaseline);
    ASSERT_EQ(popups.messages.size(), 1u);
    EXPECT_EQ(popups.messages[0].text, " There is no baseline to save: press BASELINE over a "
                                       "steady span first, or LOAD BASELINE.");
    popups.messages.clear();
    Click(tid::TrendsBaseline);
    ASSERT_FALSE(Greyed(tid::TrendsSaveBaseline));
    const std::string path = Saved();
    EXPECT_EQ(popups.fileRequests.back().buttonLabel, rte::FileButtonSave);
    EXPECT_EQ(popups.fileRequests.back().typeList, "*.baseline");
    spc::Baseline b;
    std::string why;
    ASSERT_TRUE(spc::ReadBaseline(path, &b, &why)) << why;
    EXPECT_EQ(b.ident, "SENSOR A");
    EXPECT_EQ(b.parameters.words[27], 7) << "the set the monitor read";
    EXPECT_EQ(b.subgroups, 60);

    // Another hour, X shifted after 20 minutes: the saved limits flag it.
    ASSERT_TRUE(trends::OpenTrendsWith(Write("later.csv", Hour(20))));
    EXPECT_EQ(Lit(tid::TrendsBaseline), 0) << "the span's baseline went with its rows";
    Choose(tid::TrendsRuleTrend, 1);
    popups.fileAnswers.push_back(path);
    Click(tid::TrendsLoadBaseline);
    EXPECT_EQ(Lit(tid::TrendsBaseline), 1);
    EXPECT_EQ(Lit(tid::TrendsRuleTrend), 0) << "the baseline's rules";
    const std::string stats = Text(tid::TrendsStats);
    EXPECT_TRUE(Has(stats, "Baseline: line1.baseline\n  SENSOR A\n"
                           "  2024-03-05 14:00:00 to 2024-03-05 14:59:59,\n"
                           "  60 subgroups of 1 min\n  parameter set " +
                               b.parameters.Digest()))
        << stats;
    EXPECT_TRUE(Has(stats, "X beyond 3 sigma (40)")) << stats;

    // It stays with another source, and BASELINE switched off removes it.
    Click(tid::TrendsLive);
    EXPECT_EQ(Lit(tid::TrendsBaseline), 1);
    EXPECT_TRUE(Has(Text(tid::TrendsStats), "Baseline: line1.baseline"));
    Click(tid::TrendsBaseline);
    EXPECT_FALSE(Has(Text(tid::TrendsStats), "Baseline:"));
    EXPECT_TRUE(Greyed(tid::TrendsSaveBaseline));
    EXPECT_TRUE(popups.messages.empty());

    // Each new control has its help on a right click, greyed or not.
    for (const auto &[control, help] :
         {std::pair{tid::TrendsSaveBaseline, trends::InfoTrendsSaveBaseline},
          std::pair{tid::TrendsLoadBaseline, trends::InfoTrendsLoadBaseline},
          std::pair{tid::TrendsPngSize, trends::InfoTrendsPngSize}}) {
        QTest::mouseClick(rte::CtrlWidget(trends::trends_panel, control), Qt::RightButton);
        EXPECT_EQ(popups.count("Info", help), 1) << control;
    }
    popups.messages.clear();

    const std::string foreign = Write("notes.baseline", "some notes\n");
    popups.fileAnswers.push_back(foreign);
    Click(tid::TrendsLoadBaseline);
    ASSERT_EQ(popups.messages.size(), 1u);
    EXPECT_EQ(popups.messages[0].text,
              " ATTENTION! \n \n BASELINE NOT LOADED \n " + foreign +
                  " \n is not a baseline file: its first line is not VARNIK-BASELINE 1");
    EXPECT_EQ(Lit(tid::TrendsBaseline), 0);
}

// A recording that does not tell its parameter set: the operator chooses
// the parameter file, or cancels and nothing is saved.
TEST_F(BaselineWindowTest, AskedForTheParameterSetWhereTheReadingsDoNotTellIt) {
    const std::string recording = Write("varnik-2024-03-05-140000.csv", Hour());
    ASSERT_TRUE(trends::OpenTrendsWith(recording));
    Click(tid::TrendsBaseline);
    popups.fileAnswers.push_back(""); // cancelled
    const std::string path = Saved();
    ASSERT_EQ(popups.messages.size(), 1u);
    EXPECT_TRUE(popups.messages[0].text.starts_with(
        " The parameter set of these readings is not known: the recording is none of "
        "varnik-monitor's daily files"))
        << popups.messages[0].text;
    EXPECT_FALSE(std::filesystem::exists(path));

    panel::conn.pp[27] = 150;
    const std::string parameters = dir.filePath("line.dat").toStdString();
    std::string why;
    ASSERT_EQ(link::WriteParaFile(parameters, panel::conn.pp, &why), 0) << why;
    popups.fileAnswers.clear();
    popups.fileAnswers.push_back(parameters);
    Saved();
    EXPECT_EQ(popups.fileRequests.end()[-2].typeList, "*.dat");
    spc::Baseline b;
    ASSERT_TRUE(spc::ReadBaseline(path, &b, &why)) << why;
    EXPECT_EQ(b.parameters.words[27], 150);
    EXPECT_EQ(b.ident, "");

    // Never over the recording shown.
    const std::string text = testenv::ReadFile(recording);
    popups.fileAnswers.push_back(parameters);
    popups.fileAnswers.push_back(recording);
    Click(tid::TrendsSaveBaseline);
    EXPECT_EQ(popups.messages.back().text,
              " ATTENTION! \n \n BASELINE NOT SAVED \n " + recording +
                  " \n is a recording opened here: choose another file");
    EXPECT_EQ(testenv::ReadFile(recording), text);
}

class LiveBaselineTest : public testenv::WithSim<BaselineWindowTest> {};

// Live: the sensor connected now and the RAM set read from it at the
// connection.
TEST_F(LiveBaselineTest, SavedWithTheConnectedSensorAndItsRam) {
    trends::KeepLiveHistory();
    panel::conn.InitRS232(1);
    panel::conn.transbeg = 0;
    Stream(6);
    trends::OpenTrends();
    Choose(tid::TrendsSubgroup, 0); // every reading
    Click(tid::TrendsBaseline);
    const std::string path = Saved();
    spc::Baseline b;
    std::string why;
    ASSERT_TRUE(spc::ReadBaseline(path, &b, &why)) << why;
    EXPECT_TRUE(b.ident.starts_with("VIRTUAL")) << b.ident;
    EXPECT_EQ(b.parameters, spc::TakeFingerprint(SimRam().data()));
    EXPECT_EQ(b.subgroup.kind, spc::SubgroupSize::Raw);
    EXPECT_TRUE(popups.messages.empty());
}

// However long, the line under the buttons stays in the window; the pointer
// resting on it shows it whole.
TEST_F(BaselineWindowTest, TheSourceLineStaysInTheWindowAndTellsItAllOnThePointer) {
    std::vector<std::string> paths;
    for (int hour = 1; hour <= 9; ++hour) {
        std::string text = link::MeasurementHeader;
        link::AppendMeasurementRow(&text, Plausible(1000, 2000, 600), At(hour * 3600000));
        const std::string name = "a-very-long-name-of-a-recording-of-line-" + std::to_string(hour);
        paths.push_back(Write((name + ".csv").c_str(), text + "garbage\n"));
    }
    ASSERT_TRUE(trends::OpenRecordings(paths));
    testenv::Settle();
    QWidget *line = rte::CtrlWidget(trends::trends_panel, tid::TrendsSource);
    QWidget *window = rte::PanelWidget(trends::trends_panel);
    const std::string text = Text(tid::TrendsSource);
    EXPECT_GT(line->fontMetrics().horizontalAdvance(QString::fromStdString(text)), window->width());
    EXPECT_LE(line->mapTo(window, QPoint(line->width(), 0)).x(), window->width());
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), line->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(line, &help);
    EXPECT_EQ(QToolTip::text().toStdString(), text);
}

} // namespace

// The trends window: opened by TRENDS, the live history since the start,
// recordings opened in it or from the command line.
#include "app/startup.h"
#include "link/image.h"
#include "link/transactions.h"
#include "panel/globals.h"
#include "panel/help_texts.h"
#include "panel/ids.h"
#include "rte/popup.h"
#include "tests/trends/trends_fixture.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QProcess>
#include <QTimer>
#include <filesystem>

using namespace trendstest;
using namespace varnik;

namespace {

TEST_F(TrendsTest, TrendsOpensTheWindowOnceAndClosingOnlyHidesIt) {
    QWidget *button = rte::CtrlWidget(panel::panel, panel::id::ButtonTrends);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(static_cast<QAbstractButton *>(button)->text(), "TRENDS");
    QTest::mouseClick(button, Qt::LeftButton);
    const int window = trends::trends_panel;
    ASSERT_GT(window, 0);
    EXPECT_EQ(rte::PanelWidget(window)->windowTitle(), "trends");
    EXPECT_TRUE(rte::PanelWidget(window)->isVisible());
    EXPECT_EQ(Text(tid::TrendsSource), "LIVE: no readings yet. Press GO in the main window.");

    rte::PanelWidget(window)->close();
    EXPECT_FALSE(rte::PanelWidget(window)->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(trends::trends_panel, window) << "loaded once";
    EXPECT_TRUE(rte::PanelWidget(window)->isVisible());

    QTest::mouseClick(button, Qt::RightButton);
    EXPECT_EQ(popups.count("Info", panel::InfoButtonTrends), 1);
}

class LiveTest : public testenv::WithSim<TrendsTest> {};

// Every measurement GO showed is there, also when the window opens later.
TEST_F(LiveTest, TheHistoryHoldsEveryShownMeasurementSinceTheStart) {
    trends::KeepLiveHistory();
    trends::KeepLiveHistory(); // registered once only
    link::InitRS232(1);
    link::transbeg = 0;
    sim->ClearRequests();
    Stream(25);
    const std::vector<sim::Request> shown = MeasurementRequests();
    ASSERT_GE(shown.size(), 25u);

    const trends::TrendSet &live = trends::LiveHistory();
    ASSERT_EQ(live.Data()->Size(), static_cast<int64_t>(shown.size()));
    for (size_t i = 0; i < shown.size(); ++i) {
        const link::RowValues v = live.Row(static_cast<int64_t>(i)).values;
        for (int w = 0; w < 7; ++w)
            ASSERT_EQ(v[w], shown[i].reply.at(2 * w) << 8 | shown[i].reply.at(2 * w + 1)) << i;
    }
    trends::OpenTrends();
    EXPECT_EQ(Chart()->Data()->Size(), static_cast<int64_t>(shown.size()));
    EXPECT_EQ(
        Text(tid::TrendsSource)
            .rfind("LIVE: " + std::to_string(shown.size()) + " readings shown by GO since ", 0),
        0u)
        << Text(tid::TrendsSource);

    // The open window follows the next GO.
    Stream(5);
    EXPECT_EQ(Chart()->Data()->Size(), static_cast<int64_t>(MeasurementRequests().size()));
    EXPECT_EQ(Text(tid::TrendsSource)
                  .rfind("LIVE: " + std::to_string(MeasurementRequests().size()) + " readings", 0),
              0u);
}

TEST_F(TrendsTest, TheHistoryKeepsADayAtTheLineRate) {
    using namespace std::chrono;
    trends::TrendSet &live = trends::LiveHistory();
    const link::LocalTime now = link::ToLocalTime(system_clock::now());
    for (int h : {26, 25, 23, 1})
        live.Append({now - hours{h}, Plausible(1000, 2000, 600)});
    trends::AddLiveRow();
    EXPECT_EQ(live.Data()->Size(), 3) << "rows older than 24 hours drop out";
    EXPECT_EQ(live.Row(live.Data()->First()).time, now - hours{23});

    const int64_t more = trends::LiveRows + 5;
    for (int64_t i = 0; i < more; ++i)
        live.Append({now + milliseconds{i}, Plausible(1000, 2000, 600)});
    trends::AddLiveRow();
    EXPECT_EQ(live.Data()->Size(), trends::LiveRows) << "no more rows than a day at 10 a second";
}

TEST_F(TrendsTest, ARecordingOpensWithEveryRowAndSaysWhatWasLeftOut) {
    std::string text = RecText(1210, [](int i) { return Plausible(1000 + i % 50, 2000, 600); });
    std::vector<std::string> lines = testenv::Lines(text);
    for (int bad : {1203, 1206, 1210})
        lines[bad] = "garbage";
    text.clear();
    for (const std::string &line : lines)
        text += line + "\n";
    const std::string path = Write("day.csv", text + lines[5].substr(0, 20));
    const auto written = std::filesystem::last_write_time(path);

    popups.fileAnswers.push_back(path);
    trends::OpenTrends();
    Click(tid::TrendsOpen);
    ASSERT_EQ(popups.fileRequests.size(), 1u);
    EXPECT_EQ(popups.fileRequests[0].buttonLabel, rte::FileButtonOpenMany);
    EXPECT_EQ(Text(tid::TrendsSource), path +
                                           ": 1,207 readings, 3 lines skipped, the first at "
                                           "line 1204, the last line was cut off and is left out");
    EXPECT_EQ(Chart()->Data()->Size(), 1207);
    int live = -1;
    rte::GetCtrlVal(trends::trends_panel, tid::TrendsLive, &live);
    EXPECT_EQ(live, 0);

    const std::string refused = Write("params.dat", "500\n0\n");
    EXPECT_FALSE(trends::OpenTrendsWith(refused));
    ASSERT_EQ(popups.messages.size(), 1u);
    EXPECT_EQ(popups.messages[0].title, "INFO");
    EXPECT_EQ(popups.messages[0].text,
              " ATTENTION! \n \n RECORDING NOT OPENED \n " + refused +
                  " \n is not a REC file: its first line is not time,R,G,B,X,Y,INT,CNo");
    EXPECT_EQ(Chart()->Data()->Size(), 1207) << "the recording stays";

    Click(tid::TrendsLive);
    EXPECT_EQ(Chart()->Data(), trends::LiveHistory().Data().get());
    EXPECT_EQ(testenv::ReadFile(path), text + lines[5].substr(0, 20)) << "never written to";
    EXPECT_EQ(std::filesystem::last_write_time(path), written);
}

// The whole program: --trends opens the window with the files.
TEST(TrendsCommandLine, TrendsOpensTheWindowWithTheFiles) {
    testenv::ResetAllState();
    trends::ResetTrendsWindowState();
    testenv::PopupRecorder popups;
    rte::SetPopupHandler(&popups);
    const testenv::ScopedEnv com1("VARNIK_COM1", "/nonexistent/varnik-port");
    QTemporaryDir dir;
    const std::string file = dir.filePath("rec.csv").toStdString();
    const std::string later = dir.filePath("later.csv").toStdString();
    testenv::WriteFile(file, RecText(30, [](int) { return Plausible(1000, 2000, 600); }));
    std::string text = link::MeasurementHeader;
    link::AppendMeasurementRow(&text, Plausible(1000, 2000, 600), At(3600000));
    testenv::WriteFile(later, text);
    std::string source;
    QTimer::singleShot(0, [&] {
        rte::GetCtrlVal(trends::trends_panel, tid::TrendsSource, &source);
        rte::PanelWidget(panel::panel)->close();
    });
    std::string program = "varnik-scope", option = "--trends";
    char *argv[] = {program.data(), option.data(), const_cast<char *>(later.c_str()),
                    const_cast<char *>(file.c_str()), nullptr};
    EXPECT_EQ(app::WinMain(4, argv), 0);
    EXPECT_EQ(source, "2 files, rec.csv to later.csv: 31 readings");
    rte::SetPopupHandler(nullptr);
    trends::ResetTrendsWindowState();
}

// Wrong command lines are told in one line; the program starts as always.
TEST(TrendsCommandLine, AWrongCommandLineIsToldInOneLine) {
    const struct {
        QStringList args;
        std::string line;
    } cases[] = {
        {{"--bogus"},
         "varnik-scope: unknown option --bogus (usage: varnik-scope [--trends FILE.csv ...])\n"},
        {{"--trends"}, "varnik-scope: --trends needs a file: varnik-scope --trends FILE.csv\n"},
        {{"--trends", "/nonexistent/day.csv"},
         "varnik-scope: --trends /nonexistent/day.csv: no such file\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("VARNIK_COM1", "/nonexistent/varnik-port");
        run.setProcessEnvironment(env);
        run.start(QCoreApplication::applicationDirPath() + "/varnik-scope", c.args);
        ASSERT_TRUE(run.waitForStarted(5000));
        EXPECT_FALSE(run.waitForFinished(1500)) << "the program runs on";
        run.kill();
        run.waitForFinished(5000);
        const std::string err = run.readAllStandardError().toStdString();
        EXPECT_NE(err.find(c.line), std::string::npos) << err;
    }
}

} // namespace

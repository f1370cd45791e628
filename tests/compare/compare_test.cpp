// The compare window: opened by COMPARE, every pair of sources compared, the
// sensor read without touching the panel and refused while GO runs, the
// comparison copied and saved.
#include "compare/help_texts.h"
#include "compare/ids.h"
#include "compare/sources.h"
#include "compare/window.h"
#include "link/image.h"
#include "link/image_diff.h"
#include "panel/connection.h"
#include "panel/globals.h"
#include "panel/help_texts.h"
#include "panel/ids.h"
#include "rte/panel.h"
#include "rte/registry.h"
#include "tests/support/sim_fixture.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <QTimer>
#include <regex>

using namespace varnik;
using varnik::compare::compare_panel;
using varnik::compare::OpenCompare;
using varnik::compare::ReadsSensor;
using varnik::compare::ResetCompareWindowState;
using varnik::compare::Source;
using varnik::compare::SourceEeprom;
using varnik::compare::SourceFile;
using varnik::compare::SourcePanel;
using varnik::compare::SourceRam;
namespace cid = varnik::compare::id;
namespace id = panel::id;

namespace {

// The port is opened before the compare window, and the tests work on the window through the
// handle compare_panel. Ring A starts at PANEL and ring B at RAM, which several tests use without
// choosing anything.
class CompareTest : public testenv::WithSim<> {
  protected:
    void SetUp() override {
        WithSim::SetUp();
        panel::conn.InitRS232(1);
        ASSERT_GT(OpenCompare(), 0);
    }
    // The window goes with the panel it was opened beside.
    void TearDown() override {
        ResetCompareWindowState();
        WithSim::TearDown();
    }
    std::string Path(const char *name) const { return dir.filePath(name).toStdString(); }
    static std::string Text(int control) {
        std::string text;
        rte::GetCtrlVal(compare_panel, control, &text);
        return text;
    }
    // Sources are numbered from 0, as the tests index arrays with them, so the starting value -1
    // cannot be taken for one if nothing is read.
    static int Value(int control) {
        int value = -1;
        rte::GetCtrlVal(compare_panel, control, &value);
        return value;
    }
    static bool Dimmed(int control) {
        int dimmed = 0;
        rte::GetCtrlAttribute(compare_panel, control, rte::AttrDimmed, &dimmed);
        return dimmed != 0;
    }
    static void Click(int control, int event = rte::EventCommit) {
        rte::detail::RaiseCtrlEvent(compare_panel, control, event);
    }
    // Picks a source in ring A or B as the operator does; FILE answers the
    // file dialog with `file` (none: cancel).
    void Choose(int ring, Source source, const std::string &file = {}) {
        // The ring's value and the file answer are both in place before the commit, since the
        // commit is what makes the window take the choice and, for FILE, ask for the file.
        rte::SetCtrlVal(compare_panel, ring, source);
        if (!file.empty()) popups.fileAnswers.push_back(file);
        Click(ring);
    }
};

TEST_F(CompareTest, CompareOpensTheWindowOnceAndClosingOnlyHidesIt) {
    // SetUp has already opened the window, so it is reset here to let the button open it for the
    // first time.
    ResetCompareWindowState();
    QWidget *button = rte::CtrlWidget(panel::panel, id::ButtonCompare);
    rte::DisplayPanel(panel::panel); // the panel the button is on
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(static_cast<QAbstractButton *>(button)->text(), "COMPARE");
    QTest::mouseClick(button, Qt::LeftButton);
    const int window = compare_panel;
    ASSERT_GT(window, 0);
    EXPECT_EQ(rte::PanelWidget(window)->windowTitle(), "compare");
    EXPECT_TRUE(rte::PanelWidget(window)->isVisible());
    EXPECT_EQ(Value(cid::CompareA), SourcePanel);
    EXPECT_EQ(Value(cid::CompareB), SourceRam);
    EXPECT_EQ(Text(cid::CompareResult), "Choose A and B, then press COMPARE.");
    // There is no comparison yet, so there is nothing to copy or save.
    EXPECT_TRUE(Dimmed(cid::CompareCopy));
    EXPECT_TRUE(Dimmed(cid::CompareSave));

    rte::PanelWidget(window)->close();
    EXPECT_FALSE(rte::PanelWidget(window)->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(compare_panel, window) << "loaded once";
    EXPECT_TRUE(rte::PanelWidget(window)->isVisible());

    QTest::mouseClick(button, Qt::RightButton);
    EXPECT_EQ(popups.count("Info", panel::InfoButtonCompare), 1);
    QTest::mouseClick(rte::CtrlWidget(window, cid::CompareList), Qt::RightButton, {}, {5, 5});
    EXPECT_EQ(popups.count("Info", compare::InfoCompareList), 1);
}

// The panel holds the RAM it read at the start, with one edit; the sensor's
// memories and a file each differ in words of their own.
TEST_F(CompareTest, EveryPairOfSourcesListsExactlyTheWordsInWhichTheyDiffer) {
    const sim::Image base = SimRam();
    // Indexed by Source: the 90 words each source should deliver. The expected list is worked out
    // from these and not from what the window read.
    std::vector<uint16_t> images[4];
    for (auto &image : images)
        image.assign(base.begin(), base.end());
    rte::SetCtrlVal(panel::panel, id::SlidePower, 321);
    images[SourcePanel][0] = 321;
    images[SourceRam][27] = 180;
    images[SourceEeprom][9] = 5; // a spare word
    images[SourceEeprom][89] = 65535;
    // PANEL and FILE both hold 321 in word 0, so comparing the two must not list that word,
    // although each differs there from the sensor's memories.
    images[SourceFile][0] = 321;
    images[SourceFile][6] = 7;
    sim->WithSensor([&](sim::Sensor &s) {
        std::copy_n(images[SourceRam].begin(), link::ImageWords, s.ram.begin());
        std::copy_n(images[SourceEeprom].begin(), link::ImageWords, s.eeprom.begin());
    });
    std::string text;
    for (uint16_t w : images[SourceFile])
        text += std::to_string(w) + "\n";
    const std::string file = Path("approved.dat");
    testenv::WriteFile(file, text);
    // Taken after the slide was moved and before the first comparison; the frames sent and the
    // image at the end are both held against it.
    const std::vector<uint16_t> pp = testenv::ProgramImage();
    const std::string transfer = testenv::TransferNoteText();

    const char *names[4] = {"PANEL", "RAM", "EEPROM", "FILE"};
    // The 16 pairs include each source with itself, which has to come out as identical, and both
    // orders of two different ones.
    for (Source a : {SourcePanel, SourceRam, SourceEeprom, SourceFile})
        for (Source b : {SourcePanel, SourceRam, SourceEeprom, SourceFile}) {
            SCOPED_TRACE(std::string(names[a]) + " and " + names[b]);
            // The path is passed for FILE alone. For another source no dialog takes it, and it
            // would stay queued for a later one.
            Choose(cid::CompareA, a, a == SourceFile ? file : "");
            Choose(cid::CompareB, b, b == SourceFile ? file : "");
            sim->ClearRequests();
            Click(cid::CompareRun);
            const std::vector<link::WordDiff> diffs =
                link::DiffImages(images[a].data(), images[b].data());
            EXPECT_EQ(Text(cid::CompareList),
                      diffs.empty() ? "identical\n" : link::DiffLines(diffs));
            // Each memory read once, by GET's frame with the program's image.
            std::vector<int> reads;
            // The reads expected, A before B, with a memory chosen on both sides read once. EEPROM
            // and RAM give 4, 3; RAM and RAM give 3; PANEL and FILE give none.
            for (Source s : {a, b})
                if (ReadsSensor({s, {}}) && (reads.empty() || s != a))
                    reads.push_back(s == SourceRam ? 3 : 4);
            EXPECT_EQ(Orders(), reads);
            // The order is taken from the request's own byte 3, since the orders were checked just
            // above. What this adds is that the rest of the frame carries the program's unchanged
            // image.
            for (const sim::Request &r : sim->Requests())
                EXPECT_EQ(r.bytes, testenv::ExpectedFrame(r.bytes[3], pp.data()));
        }
    EXPECT_EQ(testenv::ProgramImage(), pp) << "reading the sensor changes no image";
    EXPECT_EQ(testenv::CtrlValue(id::SlidePower), 321) << "nor the panel";
    // Word 15 + 5 * 2 + 2 = 27 is column 3 of row 3. The sensor's RAM now holds 180 there, but the
    // panel must go on showing what it read at the start.
    EXPECT_EQ(testenv::CellValue(3, 3), base[27]);
    EXPECT_EQ(testenv::TransferNoteText(), transfer);
    EXPECT_TRUE(popups.messages.empty());
}

TEST_F(CompareTest, FileAsksForTheFileAndCancelKeepsTheChoiceBefore) {
    // No answer is queued, so the dialog is cancelled and ring B returns to RAM, its choice at the
    // start.
    Choose(cid::CompareB, SourceFile); // cancelled
    EXPECT_EQ(Value(cid::CompareB), SourceRam);
    EXPECT_EQ(Text(cid::CompareNameB), "the sensor's RAM, read when COMPARE is pressed");
    ASSERT_EQ(popups.fileRequests.size(), 1u);
    EXPECT_EQ(popups.fileRequests[0].buttonLabel, rte::FileButtonOpen);

    const std::string file = Path("missing.dat");
    // A file that does not exist is accepted as a choice. It is opened when COMPARE is pressed,
    // and that is where the error shows.
    Choose(cid::CompareB, SourceFile, file);
    EXPECT_EQ(Text(cid::CompareNameB), file);
    Click(cid::CompareRun);
    EXPECT_EQ(Text(cid::CompareResult),
              "B: " + file + ": cannot open the file: No such file or directory");
    EXPECT_EQ(Text(cid::CompareList), "");
    EXPECT_TRUE(Dimmed(cid::CompareCopy));
}

// Reading the sensor waits for GO to end; the panel and a file need no sensor.
TEST_F(CompareTest, ReadingTheSensorIsRefusedWhileGoRuns) {
    const std::string file = Path("set.dat");
    std::string numbers;
    for (int i = 0; i < 90; ++i)
        numbers += "7\n";
    testenv::WriteFile(file, numbers);
    std::string refused, compared;
    int comparedAt = 0;
    // The commit of GO below does not return until STOP, so the work during GO has to come from a
    // timer. With an interval of 0 it fires whenever the event loop is idle.
    QTimer during;
    QObject::connect(&during, &QTimer::timeout, [&] {
        if (Measurements() > 100) Commit(id::ButtonStop); // whatever went wrong
        // A filled `compared` means that both comparisons were made. From then on the timer waits
        // for two more measurements, which show that polling went on, and then presses STOP.
        if (!compared.empty()) {
            if (Measurements() >= comparedAt + 2) Commit(id::ButtonStop);
            return;
        }
        if (Measurements() < 2) return;
        // The rings still stand at PANEL and RAM, so this comparison needs the sensor. With FILE
        // chosen for B the next one does not, and it must work while GO runs.
        Click(cid::CompareRun);
        refused = Text(cid::CompareResult);
        Choose(cid::CompareB, SourceFile, file);
        Click(cid::CompareRun);
        compared = Text(cid::CompareResult);
        comparedAt = Measurements();
    });
    during.start(0);
    // Opening the port has already sent requests to the sensor; they are dropped so that the
    // orders checked at the end come from the time of GO.
    sim->ClearRequests();
    Commit(id::ButtonGo);
    EXPECT_EQ(refused,
              "Reading the sensor is refused while GO runs: press STOP in the main window, "
              "then COMPARE.");
    EXPECT_EQ(compared.rfind("Compared ", 0), 0u) << compared;
    EXPECT_GE(Measurements(), comparedAt + 2) << "GO went on";
    // GO polls with order 5. A read of RAM or EEPROM would show up here as 3 or 4.
    for (int order : Orders())
        EXPECT_EQ(order, 5) << "no read of the sensor";
}

TEST_F(CompareTest, ASensorThatDoesNotAnswerIsToldInTheWindowOnly) {
    sim->SetFault({sim::Fault::NoReply, 3});
    // The main window's status is noted first, because the failed read has to leave it as it was.
    const std::string status = Status();
    Click(cid::CompareRun);
    EXPECT_EQ(Text(cid::CompareResult),
              "B: TIMEOUT: the sensor's RAM was not read: no byte within 2.0 s.\nCheck the cable, "
              "the sensor's power and that the port is the one the sensor is on.");
    EXPECT_EQ(Status(), status);
    EXPECT_TRUE(popups.messages.empty());
    EXPECT_TRUE(Dimmed(cid::CompareSave));
}

TEST_F(CompareTest, TheComparisonIsCopiedAndSavedAsText) {
    rte::SetCtrlVal(panel::panel, id::SlidePower, 321);
    Click(cid::CompareRun);
    EXPECT_EQ(Text(cid::CompareList), "0 power: 321 \u2192 500\n");
    // The 17 characters skipped are the 9 of "Compared " and 8 for a time such as 12:34:56, which
    // changes from run to run.
    EXPECT_EQ(Text(cid::CompareResult).substr(17), ": 1 word differs.");
    ASSERT_FALSE(Dimmed(cid::CompareCopy));
    Click(cid::CompareCopy);
    const std::string copied = QGuiApplication::clipboard()->text().toStdString();
    EXPECT_TRUE(
        std::regex_match(copied, std::regex("A: the panel's values\nB: the sensor's RAM\n"
                                            "compared \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\n"
                                            "0 power: 321 \u2192 500\n")))
        << copied;

    // The name is given without an extension; the file is expected under the same name with .txt
    // added.
    const std::string file = Path("compare");
    popups.fileAnswers.push_back(file);
    Click(cid::CompareSave);
    ASSERT_EQ(popups.fileRequests.size(), 1u);
    EXPECT_EQ(popups.fileRequests[0].typeList, "*.txt");
    // The saved text equals the copied one, its time included, so both carry the time of the
    // comparison and not that of the copying or saving.
    EXPECT_EQ(testenv::ReadFile(file + ".txt"), copied);

    // 500 is what the sensor's RAM holds in word 0, so the second run has to replace the earlier
    // difference with an identical result.
    rte::SetCtrlVal(panel::panel, id::SlidePower, 500);
    Click(cid::CompareRun);
    EXPECT_EQ(Text(cid::CompareList), "identical\n");
    EXPECT_EQ(Text(cid::CompareResult).substr(17), ": identical.");
}

} // namespace

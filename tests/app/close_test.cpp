// Closing the window: at once when the panel holds what was last read, sent,
// saved or loaded; otherwise only after the operator confirms.
#include "app/startup.h"
#include "panel/connection.h"
#include "panel/globals.h"
#include "panel/help_texts.h"
#include "panel/ids.h"
#include "rte/panel.h"
#include "tests/support/sim_fixture.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace varnik;
using namespace varnik::rte;
namespace id = panel::id;

namespace {

class CloseTest : public testenv::WithSim<> {
  protected:
    void SetUp() override {
        WithSim::SetUp();
        panel::conn.InitRS232(1);
        QWidget *window = PanelWidget(panel::panel);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    // Closes the window inside the event loop while polling runs, as the
    // operator would; true when the program ends (polling ends with it).
    static bool CloseEndsProgram() {
        bool ended = false;
        QTimer::singleShot(0, [&] {
            panel::conn.poll = 1;
            PanelWidget(panel::panel)->close();
            ended = panel::conn.poll == 0;
            QuitUserInterface(0);
        });
        RunUserInterface();
        return ended;
    }

  public:
    void ChangeCell() { testenv::SetCellValue(4, 3, 1234); }
    void Save() {
        panel::conn.target = link::DATFILE;
        popups.fileAnswers.push_back(dir.filePath("kept.dat").toStdString());
        Commit(id::ButtonSend);
    }
    // GET, its question about the changes answered with GET.
    void GetDiscarding() {
        popups.questionAnswers.push_back(true);
        Commit(id::ButtonGet);
        popups.questions.clear();
    }
};

struct CloseCase {
    const char *name;
    std::function<void(CloseTest &)> act;
    bool asks;
};

const CloseCase closeCases[] = {
    {"Unchanged", [](CloseTest &) {}, false},
    {"CellChanged", [](CloseTest &t) { t.ChangeCell(); }, true},
    {"TypedButNotEntered",
     [](CloseTest &) {
         CtrlWidget(panel::panel, id::EditAverage)->setFocus();
         QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
         QTest::keyClicks(QApplication::focusWidget(), "7");
     },
     true},
    {"ChangedThenSent",
     [](CloseTest &t) {
         t.ChangeCell();
         CloseTest::Commit(id::ButtonSend);
     },
     false},
    {"ChangedThenSaved",
     [](CloseTest &t) {
         t.ChangeCell();
         t.Save();
     },
     false},
    {"ChangedThenSaveCancelled",
     [](CloseTest &t) {
         t.ChangeCell();
         panel::conn.target = link::DATFILE;
         CloseTest::Commit(id::ButtonSend);
     },
     true},
    {"ChangedThenReadAgain",
     [](CloseTest &t) {
         t.ChangeCell();
         t.GetDiscarding();
     },
     false},
    {"ChangedThenReadFailed",
     [](CloseTest &t) {
         t.ChangeCell();
         t.sim->SetFault({sim::Fault::NoReply, 0, 1});
         t.GetDiscarding();
     },
     true},
    // A contrast mode forces settings into the panel that differ from the
    // ones read; the panel still holds what the sensor gave.
    {"ContrastModeRead",
     [](CloseTest &t) {
         t.sim->WithSensor([](sim::Sensor &s) {
             s.ram[3] = 2; // CONTRAST R
             s.ram[6] = 5; // MAXCOL-No., forced to 1
         });
         CloseTest::Commit(id::ButtonGet);
     },
     false},
};

void PrintTo(const CloseCase &c, std::ostream *out) {
    *out << c.name;
}

class CloseQuestion : public CloseTest, public testing::WithParamInterface<CloseCase> {};

TEST_P(CloseQuestion, AsksOnlyWhenChangesWouldBeLost) {
    GetParam().act(*this);
    popups.questionAnswers = {false, true};
    if (!GetParam().asks) {
        EXPECT_TRUE(CloseEndsProgram());
        EXPECT_TRUE(popups.questions.empty());
        return;
    }
    EXPECT_FALSE(CloseEndsProgram()) << "Cancel keeps the program and polling running";
    EXPECT_TRUE(CloseEndsProgram()) << "Close ends both";
    ASSERT_EQ(popups.questions.size(), 2u);
    const testenv::Question &q = popups.questions[0];
    EXPECT_EQ(q.text, "Close without sending or saving the changes?");
    EXPECT_EQ(q.accept, "Close");
    EXPECT_EQ(q.reject, "Cancel");
}

INSTANTIATE_TEST_SUITE_P(Panel, CloseQuestion, testing::ValuesIn(closeCases),
                         [](const testing::TestParamInfo<CloseCase> &info) {
                             return std::string(info.param.name);
                         });

} // namespace

// F9 and F10 act on what the operator has typed, confirmed or not, as a click
// on SEND or GET does; checked on the wire of the virtual sensor.
#include "link/image.h"
#include "panel/connection.h"
#include "panel/globals.h"
#include "panel/ids.h"
#include "rte/panel.h"
#include "sim/sensor.h"
#include "tests/support/sim_fixture.h"
#include "view/groups.h"

#include <QApplication>
#include <QTableWidget>
#include <QTest>

using namespace varnik;
using namespace varnik::rte;
using testenv::FrameImage;
namespace id = panel::id;

namespace {

struct Editor {
    const char *name;
    int control;
    int word;       // the value's word in the image
    int column = 0; // table cells only
    int row = 0;
};

const Editor editors[] = {
    {"AVERAGE", id::EditAverage, 2},
    {"HOLD", id::EditHold, 4},
    {"INTLIM", id::EditIntlim, 5},
    {"MAXCOL-No.", id::EditMaxcolNo, 6},
    {"table cell", id::TeachTable, 15 + 5 * 1 + 2, 3, 2},
};

class KeysTest : public testenv::WithSim<> {
  protected:
    void SetUp() override {
        WithSim::SetUp();
        panel::conn.InitRS232(1);
        window = PanelWidget(panel::panel);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    // Shows the field's group, opens the field or the cell's editor and types
    // the value, without Enter.
    static void Type(const Editor &e, int value) {
        const bool cell = e.control == id::TeachTable;
        cell ? view::ParaInVis() : view::ParaVis();
        if (cell) {
            auto *table = qobject_cast<QTableWidget *>(CtrlWidget(panel::panel, e.control));
            table->setCurrentCell(e.row - 1, e.column - 1);
            table->editItem(table->currentItem());
        } else {
            CtrlWidget(panel::panel, e.control)->setFocus();
        }
        QWidget *field = QApplication::focusWidget();
        ASSERT_NE(field, nullptr);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, QString::number(value));
    }
    // Presses a key and returns the frame it wrote.
    std::vector<uint8_t> Press(Qt::Key key) {
        const size_t before = sim->Requests().size();
        QTest::keyClick(QApplication::focusWidget(), key);
        EXPECT_TRUE(sim->WaitRequests(before + 1, 2.0));
        return sim->Requests().back().bytes;
    }
    QWidget *window = nullptr;
};

TEST_F(KeysTest, SendKeySendsWhatWasTyped) {
    for (const Editor &e : editors) {
        SCOPED_TRACE(e.name);
        const int typed = 3 + e.word;
        Type(e, typed);
        const std::vector<uint8_t> frame = Press(Qt::Key_F9);
        EXPECT_EQ(frame[3], 1) << "SEND to RAM";
        EXPECT_EQ(FrameImage(frame)[e.word], typed);
        EXPECT_EQ(SimRam()[e.word], typed);
    }
}

// GET replaces the typed value with the sensor's; the edit does not come
// back when the focus moves on, so the next SEND carries the sensor's value.
TEST_F(KeysTest, GetKeyLeavesNoEditBehind) {
    for (const Editor &e : editors) {
        SCOPED_TRACE(e.name);
        const uint16_t sensors = SimRam()[e.word];
        Type(e, sensors + 2);
        popups.questionAnswers.push_back(true); // GET and discard the typed value
        EXPECT_EQ(Press(Qt::Key_F10)[3], 3) << "GET from RAM";
        EXPECT_EQ(popups.questions.size(), 1u);
        popups.questions.clear();
        CtrlWidget(panel::panel, id::ButtonGo)->setFocus();
        testenv::Settle();
        const std::vector<uint8_t> frame = Press(Qt::Key_F9);
        EXPECT_EQ(FrameImage(frame)[e.word], sensors);
    }
}

// Ctrl+Z after a GET gives back the whole set the GET replaced: the values
// typed, confirmed or not, and the image's spare words with the table, so that
// SEND sends it as it was; Ctrl+Shift+Z takes the sensor's set again.
TEST_F(KeysTest, UndoAfterGetGivesBackWhatWasTyped) {
    sim->WithSensor([](sim::Sensor &s) { s.ram[9] = 11, s.ram[14] = 44; });
    Press(Qt::Key_F10);
    std::vector<uint16_t> typed = testenv::ProgramImage();
    for (int i : {0, 2, 3, 4, 1}) { // HOLD last, unconfirmed, with the keyboard in it
        typed[editors[i].word] = static_cast<uint16_t>(3 + editors[i].word);
        Type(editors[i], typed[editors[i].word]);
    }
    sim->WithSensor([](sim::Sensor &s) {
        for (int word : {2, 4, 5, 6, 9, 14, 22})
            s.ram[word] = static_cast<uint16_t>(s.ram[word] + 1);
    });
    popups.questionAnswers.push_back(true);
    Press(Qt::Key_F10);
    const std::vector<uint16_t> sensors = testenv::ProgramImage();
    ASSERT_EQ(testenv::CtrlValue(id::EditHold), SimRam()[4]);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(testenv::TransferNoteText(), "undone: GET from RAM");
    EXPECT_EQ(testenv::CtrlValue(id::EditHold), typed[4]);
    EXPECT_EQ(FrameImage(Press(Qt::Key_F9)), typed) << "SEND sends the set as it was";

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z,
                    Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(testenv::TransferNoteText(), "redone: GET from RAM");
    EXPECT_EQ(FrameImage(Press(Qt::Key_F9)), sensors);
}

} // namespace

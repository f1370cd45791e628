// The line beside the status marks changes that were neither sent nor saved,
// whether typed into a field or a table cell, and forgets them once they are
// sent, saved or read again.
#include "panel/connection.h"
#include "panel/globals.h"
#include "panel/ids.h"
#include "rte/panel.h"
#include "tests/support/sim_fixture.h"
#include "view/groups.h"
#include "view/transfer_line.h"

#include <QApplication>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

using namespace varnik;
using namespace varnik::rte;
namespace id = panel::id;

namespace {

class TransferLineTest : public testenv::WithSim<> {
  protected:
    void SetUp() override {
        WithSim::SetUp();
        panel::conn.InitRS232(1);
        panel::conn.transbeg = 0; // no pacing
    }
    static std::string Line() {
        std::string line;
        GetCtrlVal(panel::panel, id::DispTransfer, &line);
        return line;
    }
    static bool Marked() {
        const std::string line = Line();
        return line.size() >= sizeof view::ChangesMark - 1 &&
               line.compare(line.size() - (sizeof view::ChangesMark - 1), std::string::npos,
                            view::ChangesMark) == 0;
    }
    // Types a value into a cell and enters it, as the operator does.
    static void TypeCell(int row, int column, int value) {
        auto *table = qobject_cast<QTableWidget *>(CtrlWidget(panel::panel, id::TeachTable));
        table->setCurrentCell(row - 1, column - 1);
        table->editItem(table->currentItem());
        auto *editor = qobject_cast<QSpinBox *>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        editor->setValue(value);
        QTest::keyClick(editor, Qt::Key_Return);
        testenv::Settle(); // the table takes the value after the key
    }
};

TEST_F(TransferLineTest, ChangesAreMarkedUntilSentSavedOrReadAgain) {
    QWidget *window = PanelWidget(panel::panel);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    view::ParaInVis();
    ASSERT_FALSE(Marked()) << Line();

    TypeCell(2, 3, 321);
    EXPECT_TRUE(Marked()) << Line();
    EXPECT_EQ(testenv::TransferNote(), "GET from RAM done") << "the last transfer stays";
    Commit(id::ButtonSend);
    EXPECT_FALSE(Marked()) << Line();

    TypeCell(2, 3, 322);
    EXPECT_TRUE(Marked());
    TypeCell(2, 3, 321); // back to what was sent
    EXPECT_FALSE(Marked());

    TypeCell(2, 3, 323);
    popups.questionAnswers.push_back(true); // GET and discard the changes
    Commit(id::ButtonGet);
    EXPECT_FALSE(Marked()) << "the panel holds what the sensor holds";
}

} // namespace

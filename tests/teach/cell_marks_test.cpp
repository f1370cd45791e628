// Teach table cells that no measured colour can reach are marked, with the
// reason as their tooltip, whoever wrote the value.
#include "panel/help_texts.h"
#include "teach/teach_in.h"
#include "tests/teach/teach_fixture.h"

#include <QTableWidget>

using namespace varnik;
using namespace varnik::teach;
using teachtest::TeachTest;

namespace {

class CellMarksTest : public TeachTest {
  protected:
    static QTableWidgetItem *Item(int row, int word) {
        auto *table =
            qobject_cast<QTableWidget *>(rte::CtrlWidget(panel::panel, panel::id::TeachTable));
        return table->item(row, word);
    }
    static bool Marked(int row, int word) {
        return Item(row, word)->background().color() == QColor(QRgb(rte::MarkedCellColor));
    }
};

TEST_F(CellMarksTest, ValuesOutsideThePlaneAreMarkedWithTheReason) {
    struct Case {
        int word;
        int value;
        const char *reason; // null: not marked
    };
    const Case cases[] = {
        {X, 4096, panel::TipCellOutsidePlane},
        {Y, 65535, panel::TipCellOutsidePlane},
        {INT, 4096, panel::TipCellOutsideIntensity},
        {X, 4095, nullptr},
        {Y, 0, nullptr},
        {CTO, 5000, nullptr},
        {ITO, 65535, nullptr},
    };
    for (int row = 0; row < 7; ++row) {
        const Case &c = cases[row];
        SCOPED_TRACE(testing::Message() << "word " << c.word << " = " << c.value);
        SetCell(row, c.word, c.value);
        EXPECT_EQ(Marked(row, c.word), c.reason != nullptr);
        EXPECT_EQ(Item(row, c.word)->toolTip().toStdString(), c.reason ? c.reason : "");
    }
    ResetTable();
    for (int row = 0; row < 7; ++row) {
        EXPECT_FALSE(Marked(row, cases[row].word)) << "row " << row;
        EXPECT_TRUE(Item(row, cases[row].word)->toolTip().isEmpty());
    }
}

} // namespace

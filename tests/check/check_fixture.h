// The check window's tests: the main panel loaded, the window opened beside
// it, its lines and shares read as the operator sees them.
#pragma once

#include "check/ids.h"
#include "check/window.h"
#include "panel/globals.h"
#include "panel/ids.h"
#include "rte/panel.h"
#include "teach/teach_table.h"
#include "tests/support/sim_fixture.h"

#include <QListWidget>
#include <QTest>
#include <string>
#include <vector>

namespace checktest {

namespace rte = varnik::rte;
namespace check = varnik::check;
namespace cid = varnik::check::id;

class CheckTest : public testenv::PanelTest {
  protected:
    // The window goes with the panel it was opened beside.
    void TearDown() override {
        check::ResetCheckWindowState();
        PanelTest::TearDown();
    }
    static QListWidget *List() {
        return qobject_cast<QListWidget *>(rte::CtrlWidget(check::check_panel, cid::CheckLines));
    }
    static std::vector<std::string> Lines() {
        std::vector<std::string> lines;
        int n = 0;
        rte::GetNumListItems(check::check_panel, cid::CheckLines, &n);
        for (int i = 0; i < n; ++i) {
            std::string label;
            rte::GetLabelFromIndex(check::check_panel, cid::CheckLines, i, &label);
            lines.push_back(label);
        }
        return lines;
    }
    // Clicks the line as the operator does.
    static void ClickLine(int index) {
        QListWidget *list = List();
        const QRect at = list->visualItemRect(list->item(index));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at.center());
    }
    static std::string Text(int control) {
        std::string text;
        rte::GetCtrlVal(check::check_panel, control, &text);
        return text;
    }
    static int Value(int control) {
        int v = 0;
        rte::GetCtrlVal(check::check_panel, control, &v);
        return v;
    }
    // An edit of a row's cells, confirmed as the operator confirms a cell.
    static void EditRow(int row, const std::array<int, 5> &cells) {
        for (int word = 0; word < varnik::teach::TableColumns; ++word)
            testenv::SetCellValue(word + 1, row + 1, cells[word]);
        Commit(varnik::panel::id::TeachTable);
    }
    // A value the operator enters into a control of the panel.
    static void Enter(int control, int value) {
        rte::SetCtrlVal(varnik::panel::panel, control, value);
        Commit(control);
    }
    static void Commit(int control) { testenv::SimPort::Commit(control); }
};

} // namespace checktest

// The view tests work on the loaded main panel: they set and read controls,
// teach table cells and strip chart traces by id.
#pragma once

#include "app/startup.h"
#include "panel/globals.h"
#include "panel/help_texts.h"
#include "panel/ids.h"
#include "rte/graph.h"
#include "rte/panel.h"
#include "tests/support/test_env.h"

#include <string>

namespace viewtest {

namespace rte = varnik::rte;
namespace id = varnik::panel::id;

// The helpers are static where they need nothing from the fixture, and all of them address the
// panel through varnik::panel::panel, so it must be loaded before the first call. Getters hand the
// toolkit a local variable to fill and return it, which lets a test compare plain values inside
// one EXPECT.
class ViewTest : public testenv::PanelTest {
  protected:
    static int Value(int control) {
        int v = 0;
        rte::GetCtrlVal(varnik::panel::panel, control, &v);
        return v;
    }
    static void Set(int control, int value) {
        rte::SetCtrlVal(varnik::panel::panel, control, value);
    }
    static int Attribute(int control, int attr) {
        int v = -1;
        rte::GetCtrlAttribute(varnik::panel::panel, control, attr, &v);
        return v;
    }
    static bool Visible(int control) { return Attribute(control, rte::AttrVisible) != 0; }
    static bool Dimmed(int control) { return Attribute(control, rte::AttrDimmed) != 0; }
    // Takes the column before the row, as SetCell does; both are ints, so a swapped pair compiles
    // without complaint.
    static int Cell(int column, int row) { return testenv::CellValue(column, row); }
    static void SetCell(int column, int row, int value) {
        testenv::SetCellValue(column, row, value);
    }
    static std::string ColumnLabel(int column) {
        std::string text;
        rte::GetTableColumnAttribute(varnik::panel::panel, id::TeachTable, column,
                                     rte::AttrLabelText, &text);
        return text;
    }
    static int RowLabelColour(int row) {
        // -1 lies outside the 0xRRGGBB range, so a colour that was not filled in cannot pass for
        // black.
        int colour = -1;
        rte::GetTableRowAttribute(varnik::panel::panel, id::TeachTable, row, rte::AttrLabelColor,
                                  &colour);
        return colour;
    }
    static bool TraceVisible(int trace) {
        int v = -1;
        rte::GetTraceAttribute(varnik::panel::panel, id::GraphRaw1, trace, rte::AttrTraceVisible,
                               &v);
        return v != 0;
    }
    static void SetTraceVisible(int trace, bool visible) {
        rte::SetTraceAttribute(varnik::panel::panel, id::GraphRaw1, trace, rte::AttrTraceVisible,
                               visible);
    }
    // Calls the callback directly with a commit event instead of operating the widget, so only the
    // callback's own effects are seen. The callback data is null and both event values are 0; a
    // callback tested this way must not rely on them.
    static int Commit(int (*callback)(int, int, int, void *, int, int), int control) {
        return callback(varnik::panel::panel, control, rte::EventCommit, nullptr, 0, 0);
    }
    // Counts the popups recorded so far with exactly this title and text, so a test that expects
    // one more compares the count before and after.
    int Warnings() const { return popups.count("INFO", varnik::panel::InfoMaxColNo); }
};

} // namespace viewtest

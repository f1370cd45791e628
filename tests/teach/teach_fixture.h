// The teach tests work on the loaded main panel and read and write the teach
// table by row number (0 to 14) and word (X, Y, CTO, INT, ITO).
#pragma once

#include "app/startup.h"
#include "panel/globals.h"
#include "panel/ids.h"
#include "rte/graph.h"
#include "rte/panel.h"
#include "teach/teach_table.h"
#include "tests/support/test_env.h"

#include <QTest>
#include <array>
#include <vector>

namespace teachtest {

using Row = std::array<int, varnik::teach::TableColumns>;

class TeachTest : public testenv::PanelTest {
  protected:
    // Row numbers count from 0, words are the table's columns from 0.
    static int Cell(int row, int word) { return testenv::CellValue(word + 1, row + 1); }
    static void SetCell(int row, int word, int value) {
        testenv::SetCellValue(word + 1, row + 1, value);
    }
    static Row CellRow(int row) {
        Row r{};
        for (int w = 0; w < varnik::teach::TableColumns; ++w)
            r[w] = Cell(row, w);
        return r;
    }
    static void SetCellRow(int row, const Row &values) {
        for (int w = 0; w < varnik::teach::TableColumns; ++w)
            SetCell(row, w, values[w]);
    }
    static void FillCells(int value) {
        for (int row = 0; row < varnik::teach::TableRows; ++row)
            SetCellRow(row, Row{value, value, value, value, value});
    }
    static int Value(int control) {
        int v = 0;
        varnik::rte::GetCtrlVal(varnik::panel::panel, control, &v);
        return v;
    }
    static int ZPlane(int control) {
        int z = 0;
        varnik::rte::GetCtrlAttribute(varnik::panel::panel, control,
                                      varnik::rte::AttrZPlanePosition, &z);
        return z;
    }
    // The lines and arcs of a graph, in the order drawn, and its texts.
    static std::vector<varnik::rte::PlotInfo> Shapes(int graph) { return Plots(graph, false); }
    static std::vector<varnik::rte::PlotInfo> Labels(int graph) { return Plots(graph, true); }
    // Presses a button as the operator does.
    static void Click(int control) {
        QTest::mouseClick(varnik::rte::CtrlWidget(varnik::panel::panel, control), Qt::LeftButton);
    }

  private:
    static std::vector<varnik::rte::PlotInfo> Plots(int graph, bool texts) {
        std::vector<varnik::rte::PlotInfo> kept;
        for (varnik::rte::PlotInfo &p : varnik::rte::GetGraphPlots(varnik::panel::panel, graph))
            if ((p.kind == varnik::rte::PlotInfo::Text) == texts) kept.push_back(std::move(p));
        return kept;
    }
};

} // namespace teachtest

// The check window: opened by CHECK, it lists which taught rows can be
// confused and follows the table, and a click on a line highlights the rows'
// circles on the panel's plane.
#include "check/help_texts.h"
#include "link/events.h"
#include "link/image.h"
#include "panel/connection.h"
#include "panel/help_texts.h"
#include "rte/graph.h"
#include "teach/circles.h"
#include "tests/check/check_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <tuple>

using namespace checktest;
using namespace varnik;
namespace id = panel::id;

namespace {

TEST_F(CheckTest, CheckOpensTheWindowOnceAndClosingOnlyHidesIt) {
    rte::DisplayPanel(panel::panel); // the panel the button is on
    QWidget *button = rte::CtrlWidget(panel::panel, id::ButtonCheck);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(static_cast<QAbstractButton *>(button)->text(), "CHECK");
    QTest::mouseClick(button, Qt::LeftButton);
    const int window = check::check_panel;
    ASSERT_GT(window, 0);
    EXPECT_EQ(rte::PanelWidget(window)->windowTitle(), "check");
    EXPECT_TRUE(rte::PanelWidget(window)->isVisible());
    EXPECT_EQ(Text(cid::CheckNoneRun), "no readings since GO: press GO in the main window");

    const std::vector<uint16_t> image = testenv::ProgramImage();
    rte::PanelWidget(window)->close();
    EXPECT_FALSE(rte::PanelWidget(window)->isVisible());
    EXPECT_EQ(testenv::ProgramImage(), image) << "closing changes nothing";
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(check::check_panel, window) << "loaded once";
    EXPECT_TRUE(rte::PanelWidget(window)->isVisible());

    QTest::mouseClick(button, Qt::RightButton);
    EXPECT_EQ(popups.count("Info", panel::InfoButtonCheck), 1);
}

TEST_F(CheckTest, EveryControlOfTheWindowExplainsItself) {
    check::OpenCheck();
    std::vector<std::pair<int, const char *>> cases = {
        {cid::CheckLines, check::InfoCheckLines},    {cid::CheckReset, check::InfoCheckReset},
        {cid::CheckRecent, check::InfoCheckCounts},  {cid::CheckSinceGo, check::InfoCheckCounts},
        {cid::CheckNoneRun, check::InfoCheckCounts},
    };
    for (int slot = 0; slot < check::ColourSlots; ++slot)
        for (int control : {cid::RecentBar(slot), cid::RecentShare(slot), cid::SinceGoBar(slot),
                            cid::SinceGoShare(slot)})
            cases.emplace_back(control, check::InfoCheckCounts);
    for (const auto &[control, text] : cases) {
        popups.messages.clear();
        QWidget *w = rte::CtrlWidget(check::check_panel, control);
        ASSERT_NE(w, nullptr) << control;
        QTest::mouseClick(w, Qt::RightButton, {}, QPoint(5, 5));
        ASSERT_EQ(popups.messages.size(), 1u) << control;
        EXPECT_EQ(popups.messages[0].title, "Info");
        EXPECT_EQ(popups.messages[0].text, text) << control;
    }
}

// Two overlapping active rows among taught ones far apart: the window names
// exactly them, and follows every change of the table, MAXCOL-No. and EVALMODE.
TEST_F(CheckTest, TheWindowNamesTheOverlappingRowsAndFollowsTheTable) {
    Enter(id::EditMaxcolNo, 4);
    EditRow(0, {1000, 1000, 100, 1000, 100});
    EditRow(1, {2000, 1000, 100, 1000, 100});
    EditRow(2, {1500, 1500, 100, 1000, 100});
    EditRow(3, {1150, 1050, 80, 1050, 100});
    check::OpenCheck();
    const std::vector<std::string> overlapping = {
        "COLOR, MAXCOL-No. 4: rows 0 to 3 are evaluated",
        "rows 0 and 3 overlap: a colour between them can match either",
        "row 0: margin -22 to row 3: the circles overlap by 22",
        "row 1: margin 507 to row 2",
        "row 2: margin 390 to row 3",
        "row 3: margin -22 to row 0: the circles overlap by 22",
    };
    EXPECT_EQ(Lines(), overlapping);

    EditRow(3, {1300, 1050, 80, 1050, 100}); // an edited cell
    EXPECT_EQ(Lines().at(1), "no two active rows overlap");
    Enter(id::EditMaxcolNo, 5); // row 4 is all 0
    EXPECT_EQ(Lines().at(2), "row 4 looks untaught: all cells 0");
    Enter(id::Evalmode, link::ContrastG);
    EXPECT_EQ(Lines().at(0), "CONTRAST G, MAXCOL-No. 1: row 0 is evaluated");
    Enter(id::Evalmode, link::ColourMode);
    Enter(id::EditMaxcolNo, 4);

    // Buttons and undo on the panel.
    Commit(id::ButtonResetTable);
    EXPECT_EQ(Lines().at(1), "row 0 looks untaught: all cells 1, as RESET TABLE leaves them");
    QWidget *panelWindow = rte::PanelWidget(panel::panel);
    panelWindow->show();
    panelWindow->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(panelWindow));
    QTest::keyClick(panelWindow, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Lines().at(1), "no two active rows overlap") << "the reset undone";
}

// A click on a line draws both rows' circles thicker, over the others, until
// the next click, and zooms to them; polling goes on, and the highlight stays
// when the circles are drawn again.
TEST_F(CheckTest, AClickOnALineHighlightsBothRowsCircles) {
    Enter(id::EditMaxcolNo, 3);
    EditRow(0, {1000, 1000, 100, 1000, 100});
    EditRow(1, {3000, 500, 100, 2000, 100});
    EditRow(2, {1150, 1000, 100, 1000, 100});
    check::OpenCheck();
    ASSERT_EQ(Lines().at(1), "rows 0 and 2 overlap: a colour between them can match either");
    panel::conn.poll = 1; // as while GO runs
    ClickLine(1);
    EXPECT_EQ(panel::conn.poll, 1) << "polling goes on";
    const std::vector<rte::PlotInfo> plots = rte::GetGraphPlots(panel::panel, id::GraphData1);
    std::vector<int> thick; // the colours of the thick arcs, in drawing order
    for (const rte::PlotInfo &p : plots)
        if (p.kind == rte::PlotInfo::Arc) {
            if (p.thickness > 1)
                thick.push_back(p.color);
            else
                EXPECT_TRUE(thick.empty()) << "the highlighted circles come last, on top";
        }
    EXPECT_EQ(thick,
              (std::vector<int>{teach::sicolarr[0], teach::sicolarr[0], teach::sicolarr[0],
                                teach::sicolarr[2], teach::sicolarr[2], teach::sicolarr[2]}));

    // The zoom graph comes to the front with both circles in view.
    int z = -1;
    rte::GetCtrlAttribute(panel::panel, id::GraphData2, rte::AttrZPlanePosition, &z);
    EXPECT_EQ(z, 0);
    for (const auto &[axis, low, high] :
         {std::tuple(rte::XAxis, 900.0, 1250.0), std::tuple(rte::YAxis, 900.0, 1100.0)}) {
        int mode = 0;
        double min = 0, max = 0;
        rte::GetAxisScalingMode(panel::panel, id::GraphData2, axis, &mode, &min, &max);
        EXPECT_LT(min, low);
        EXPECT_GT(max, high);
        EXPECT_LT(max - min, 2 * (1250 - 900)) << "as large as they fit";
    }

    teach::ApplyFromAll(); // drawn again: the highlight stays
    int thickArcs = 0;
    for (const rte::PlotInfo &p : rte::GetGraphPlots(panel::panel, id::GraphData1))
        thickArcs += p.kind == rte::PlotInfo::Arc && p.thickness > 1;
    EXPECT_EQ(thickArcs, 6);

    const auto thickArcsDrawn = [] {
        int n = 0;
        for (const rte::PlotInfo &p : rte::GetGraphPlots(panel::panel, id::GraphData1))
            n += p.thickness > 1;
        return n;
    };
    ClickLine(0); // a line without rows ends it, and the zoom
    EXPECT_EQ(thickArcsDrawn(), 0);
    rte::GetCtrlAttribute(panel::panel, id::GraphData2, rte::AttrZPlanePosition, &z);
    EXPECT_EQ(z, 100);

    // GO clears the plane and the highlight; the line can be clicked again.
    ClickLine(1);
    panel::conn.Notify(link::LinkEvent::PollingStarted);
    int index = 0;
    rte::GetCtrlIndex(check::check_panel, cid::CheckLines, &index);
    EXPECT_EQ(index, -1);
    teach::ApplyFromAll();
    EXPECT_EQ(thickArcsDrawn(), 0);
    ClickLine(1);
    EXPECT_EQ(thickArcsDrawn(), 6);
}

} // namespace

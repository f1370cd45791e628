// Right clicks: every control with a callback explains itself; the zoom graph
// steps back instead; controls without a callback ignore the click.
#include "app/help_texts.h"
#include "app/panel_ids.h"
#include "app/rte/panel.h"
#include "app/startup.h"
#include "tests/support/test_env.h"

#include <QTest>

using namespace varnik;
using namespace varnik::app::rte;
namespace id = app::id;

namespace {

class HelpTest : public testenv::PanelTest {
  protected:
    // A failed ASSERT leaves only this helper: a missing widget is reported and not clicked, but
    // the calling test goes on.
    void rightClick(int control) {
        QWidget *w = CtrlWidget(app::panel, control);
        ASSERT_NE(w, nullptr) << "control " << control;
        QTest::mouseClick(w, Qt::RightButton, {}, QPoint(5, 5));
    }
};

// Pairs a control with the text its right click must show. The entries name the app's own
// constants, so a reworded text needs no change here.
struct HelpCase {
    int control;
    const char *text;
};

// Some controls share a text: the three memory selectors, the three colour bars and the two
// graphs. The test visits only what is listed, so a control that gains a help text needs its own
// entry.
const HelpCase helpCases[] = {
    {id::EditConnect, app::InfoEditConnect},
    {id::ButtonSend, app::InfoButtonSend},
    {id::ButtonGet, app::InfoButtonGet},
    {id::ButtonGo, app::InfoButtonGo},
    {id::ButtonStop, app::InfoButtonStop},
    {id::SelectRAM, app::InfoSelectMEM},
    {id::SelectEEPROM, app::InfoSelectMEM},
    {id::SelectFILE, app::InfoSelectMEM},
    {id::ParaVisible, app::InfoSwitchPara},
    {id::SelectSource, app::InfoSelectSource},
    {id::Evalmode, app::InfoEditEvalmode},
    {id::ButtonResetTable, app::InfoButtonResetTable},
    {id::ButtonTeachDataTo, app::InfoButtonTeachDataTo},
    {id::ButtonApplyFromAll, app::InfoButtonApplyFromAll},
    {id::ButtonZoom, app::InfoButtonZoom},
    {id::AutoAdjust, app::InfoButtonAutoAdjust},
    {id::EditMaxcolNo, app::InfoEditMaxcolNo},
    {id::EditOutmode, app::InfoEditOutmode},
    {id::EditPmod, app::InfoEditPmod},
    {id::EditAverage, app::InfoEditAverage},
    {id::EditTrigger, app::InfoEditTrigger},
    {id::EditIntlim, app::InfoEditIntlim},
    {id::EditHold, app::InfoEditHold},
    {id::EditNo, app::InfoEditNo},
    {id::RadioInc, app::InfoRadioInc},
    {id::DispX, app::InfoDispX},
    {id::DispY, app::InfoDispY},
    {id::DispINT, app::InfoDispINT},
    {id::DispRAW, app::InfoDispRAW},
    {id::DispCOL, app::InfoDispCOL},
    {id::DispRED, app::InfoDispBars},
    {id::DispGREEN, app::InfoDispBars},
    {id::DispBLUE, app::InfoDispBars},
    {id::DispStatus, app::InfoStatus},
    {id::GraphRaw1, app::InfoGraph},
    {id::GraphData1, app::InfoGraph},
    {id::SlidePower, app::InfoEditPower},
};

TEST_F(HelpTest, RightClickShowsTheControlsHelpAndChangesNothing) {
    for (const HelpCase &c : helpCases) {
        // Emptied for each control, so that a count of one means this click opened exactly one
        // popup.
        popups.messages.clear();
        rightClick(c.control);
        // Guards messages[0] below, and ends the whole loop at the first control that shows no
        // popup or several.
        ASSERT_EQ(popups.messages.size(), 1u) << "control " << c.control;
        EXPECT_EQ(popups.messages[0].title, "Info");
        EXPECT_EQ(popups.messages[0].text, c.text) << "control " << c.control;
    }
    // The status text serves as the sign that no click set off an action: after all of them it
    // must still read as start-up left it.
    std::string status;
    GetCtrlVal(app::panel, id::DispStatus, &status);
    EXPECT_EQ(status, "InitVars");
}

TEST_F(HelpTest, TextsKeepTheirBlanksAndLineBreaks) {
    // STREQ compares characters, not pointers, so the padding before the line break counts too.
    EXPECT_STREQ(app::InfoButtonStop,
                 " Stops data transfer from sensor to PC.                        \n"
                 " Shortcut Key: F12. ");
    EXPECT_STREQ(app::InfoEditEvalmode, "see manual.");
    EXPECT_STREQ(app::InfoTimeout, " ATTENTION! \n \n TIMEOUT \n NO SERIAL CONNECTION TO SENSOR");
    // The two literals join into one string, so DECREASE and MAXCOL-No. stand on the same line of
    // the popup.
    EXPECT_STREQ(app::InfoMaxColNo, " ATTENTION! \n \n MAXCOL-No. IS TOO HIGH \n DECREASE "
                                    "MAXCOL-No. OR SWITCH TO OUTMODE=BINARY");
}

TEST_F(HelpTest, ZoomGraphStepsBackWithoutPopup) {
    // Set to 0 first, so the 100 expected below has to come from the click.
    SetCtrlAttribute(app::panel, id::GraphData2, AttrZPlanePosition, 0);
    rightClick(id::GraphData2);
    int z = 0;
    GetCtrlAttribute(app::panel, id::GraphData2, AttrZPlanePosition, &z);
    EXPECT_EQ(z, 100);
    EXPECT_TRUE(popups.messages.empty());
}

TEST_F(HelpTest, ControlsWithoutCallbackIgnoreRightClicks) {
    // Messages add up over the four clicks, so a popup from any of them fails the check, though it
    // does not tell which control opened it.
    for (int control : {id::TeachTable, id::LogoPicture, id::DecoX, id::HeaderBackground})
        rightClick(control);
    EXPECT_TRUE(popups.messages.empty());
}

} // namespace

// Right clicks: every control with a callback explains itself; the zoom graph
// steps back instead; controls without a callback ignore the click.
#include "app/startup.h"
#include "panel/globals.h"
#include "panel/help_texts.h"
#include "panel/ids.h"
#include "rte/panel.h"
#include "tests/support/test_env.h"

#include <QTest>

using namespace varnik;
using namespace varnik::rte;
namespace id = panel::id;

namespace {

class HelpTest : public testenv::PanelTest {
  protected:
    void rightClick(int control) {
        QWidget *w = CtrlWidget(panel::panel, control);
        ASSERT_NE(w, nullptr) << "control " << control;
        QTest::mouseClick(w, Qt::RightButton, {}, QPoint(5, 5));
    }
};

struct HelpCase {
    int control;
    const char *text;
};

const HelpCase helpCases[] = {
    {id::EditConnect, panel::InfoEditConnect},
    {id::ButtonSend, panel::InfoButtonSend},
    {id::ButtonGet, panel::InfoButtonGet},
    {id::ButtonGo, panel::InfoButtonGo},
    {id::ButtonStop, panel::InfoButtonStop},
    {id::SelectRAM, panel::InfoSelectMEM},
    {id::SelectEEPROM, panel::InfoSelectMEM},
    {id::SelectFILE, panel::InfoSelectMEM},
    {id::ParaVisible, panel::InfoSwitchPara},
    {id::SelectSource, panel::InfoSelectSource},
    {id::Evalmode, panel::InfoEditEvalmode},
    {id::ButtonResetTable, panel::InfoButtonResetTable},
    {id::ButtonTeachDataTo, panel::InfoButtonTeachDataTo},
    {id::ButtonApplyFromAll, panel::InfoButtonApplyFromAll},
    {id::ButtonZoom, panel::InfoButtonZoom},
    {id::AutoAdjust, panel::InfoButtonAutoAdjust},
    {id::EditMaxcolNo, panel::InfoEditMaxcolNo},
    {id::EditOutmode, panel::InfoEditOutmode},
    {id::EditPmod, panel::InfoEditPmod},
    {id::EditAverage, panel::InfoEditAverage},
    {id::EditTrigger, panel::InfoEditTrigger},
    {id::EditIntlim, panel::InfoEditIntlim},
    {id::EditHold, panel::InfoEditHold},
    {id::EditNo, panel::InfoEditNo},
    {id::RadioInc, panel::InfoRadioInc},
    {id::DispX, panel::InfoDispX},
    {id::DispY, panel::InfoDispY},
    {id::DispINT, panel::InfoDispINT},
    {id::DispRAW, panel::InfoDispRAW},
    {id::DispCOL, panel::InfoDispCOL},
    {id::DispRED, panel::InfoDispBars},
    {id::DispGREEN, panel::InfoDispBars},
    {id::DispBLUE, panel::InfoDispBars},
    {id::DispStatus, panel::InfoStatus},
    {id::GraphRaw1, panel::InfoGraph},
    {id::GraphData1, panel::InfoGraph},
    {id::SlidePower, panel::InfoEditPower},
};

TEST_F(HelpTest, RightClickShowsTheControlsHelpAndChangesNothing) {
    for (const HelpCase &c : helpCases) {
        popups.messages.clear();
        rightClick(c.control);
        ASSERT_EQ(popups.messages.size(), 1u) << "control " << c.control;
        EXPECT_EQ(popups.messages[0].title, "Info");
        EXPECT_EQ(popups.messages[0].text, c.text) << "control " << c.control;
    }
    std::string status;
    GetCtrlVal(panel::panel, id::DispStatus, &status);
    EXPECT_EQ(status, "InitVars");
}

TEST_F(HelpTest, TextsKeepTheirBlanksAndLineBreaks) {
    EXPECT_STREQ(panel::InfoButtonStop,
                 " Stops data transfer from sensor to PC.                        \n"
                 " Shortcut Key: F12. ");
    EXPECT_STREQ(panel::InfoEditEvalmode, "see manual.");
    EXPECT_STREQ(panel::InfoTimeout, " ATTENTION! \n \n TIMEOUT \n NO SERIAL CONNECTION TO SENSOR");
    EXPECT_STREQ(panel::InfoMaxColNo, " ATTENTION! \n \n MAXCOL-No. IS TOO HIGH \n DECREASE "
                                      "MAXCOL-No. OR SWITCH TO OUTMODE=BINARY");
}

TEST_F(HelpTest, ZoomGraphStepsBackWithoutPopup) {
    SetCtrlAttribute(panel::panel, id::GraphData2, AttrZPlanePosition, 0);
    rightClick(id::GraphData2);
    int z = 0;
    GetCtrlAttribute(panel::panel, id::GraphData2, AttrZPlanePosition, &z);
    EXPECT_EQ(z, 100);
    EXPECT_TRUE(popups.messages.empty());
}

TEST_F(HelpTest, ControlsWithoutCallbackIgnoreRightClicks) {
    for (int control : {id::TeachTable, id::LogoPicture, id::DecoX, id::HeaderBackground})
        rightClick(control);
    EXPECT_TRUE(popups.messages.empty());
}

} // namespace

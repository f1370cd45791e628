// Right clicks: every control with a callback explains itself, the teach table
// too; the zoom graph steps back instead; controls without a callback ignore
// the click.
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

// Adds a right click by control number to the loaded panel. The tests click through it and then
// look at what the fixture's popups recorded or at the attributes of the control.
class HelpTest : public testenv::PanelTest {
  protected:
    // Delivers press and release to the widget before it returns, so a caller can check the popups
    // on its next line without waiting. It returns void because a fatal gtest assertion may only
    // stand in a void function.
    void rightClick(int control) {
        QWidget *w = CtrlWidget(panel::panel, control);
        // Ends only this helper when the control has no widget; the calling test goes on. In the
        // help loop the missing popup then stops the test, while the message here names the
        // control that was not found.
        ASSERT_NE(w, nullptr) << "control " << control;
        // The point is in the widget's own coordinates, 5 pixels in from its top left corner, so a
        // control must be larger than that to be hit. The empty braces mean that no modifier key
        // is held.
        QTest::mouseClick(w, Qt::RightButton, {}, QPoint(5, 5));
    }
};

// Pairs a control with the popup text its right click must raise.
struct HelpCase {
    int control;
    // Points to the panel's own constant, not to a copy of the words: this table checks which text
    // belongs to which control, and the wording is compared separately in the table of texts.
    const char *text;
};

// Some controls share a text: the three memory selectors show InfoSelectMEM, the three colour
// displays InfoDispBars, and GraphRaw1 and GraphData1 InfoGraph. GraphData2 has no row because its
// right click raises no popup. A control that gains a help text is tested only once it has a row
// here.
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
    {id::EditSamples, panel::InfoEditSamples},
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
    {id::TeachTable, panel::InfoTeachTable},
    {id::DispTransfer, panel::InfoDispTransfer},
    {id::ButtonRecord, panel::InfoButtonRecord},
    {id::KeepGoing, panel::InfoKeepGoing},
};

// One panel serves the whole table, so the clicks follow each other without a reset in between,
// and a control that left something behind could disturb a later row.
TEST_F(HelpTest, RightClickShowsTheControlsHelpAndChangesNothing) {
    for (const HelpCase &c : helpCases) {
        // Makes the count below belong to this click alone; without it the second row would
        // already find two messages.
        popups.messages.clear();
        rightClick(c.control);
        // Exactly one, so a click that is handled twice fails as well as one that is ignored. It
        // is an ASSERT because the next lines read messages[0], which does not exist when the list
        // is empty; a failure therefore also skips the remaining rows.
        ASSERT_EQ(popups.messages.size(), 1u) << "control " << c.control;
        EXPECT_EQ(popups.messages[0].title, "Info");
        EXPECT_EQ(popups.messages[0].text, c.text) << "control " << c.control;
    }
    // That nothing changed is judged by the status display alone. It is read once after all the
    // clicks, so a callback that went on to its normal work and left another status there shows up
    // here, though without naming the control.
    std::string status;
    GetCtrlVal(panel::panel, id::DispStatus, &status);
    EXPECT_EQ(status, "InitVars");
}

// Every help and warning text, written out in full: the popups show them as
// they are, runs of blanks before the line breaks and trailing blanks included.
struct Text {
    // Only used to name the row when its comparison fails.
    const char *name;
    // The text as the panel defines it, the side under test.
    const char *constant;
    // The expected text. Adjacent string literals are joined without anything between them, so the
    // line breaks are just the written \n: InfoButtonStop is two pieces but one string with one
    // break.
    const char *literal;
};

// A change of wording in the panel's texts must be repeated here, down to the blanks. Leading
// blanks count too: most texts begin with one, but InfoEditEvalmode does not. InfoMaxColNo and
// InfoTimeout are warnings that belong to no row of helpCases, and InfoMaxColNo is a different
// text from InfoEditMaxcolNo, the help of the edit field.
const Text texts[] = {
    {"InfoEditConnect", panel::InfoEditConnect, " Select a serial COM-PORT."},
    {"InfoButtonSend", panel::InfoButtonSend,
     " All the parameters of the PC-User-Interface are transferred to the sensor or to a selectable file.                           \n"
     " The target of the parameter transfer is determined by the select button (RAM, EEPROM, FILE).                           \n"
     " Shortcut Key: F9. "},
    {"InfoButtonGet", panel::InfoButtonGet,
     " Sensor or file parameters are transferred to the PC-User-Interface.                          \n"
     " The source of the parameter transfer is determined by the select button (RAM, EEPROM, FILE).                          \n"
     " Shortcut Key: F10. "},
    {"InfoButtonGo", panel::InfoButtonGo,
     " Starts data transfer (X, Y, INT, RED, GREEN, BLUE, C-No:) from sensor to PC.                         \n"
     " The data are shown in the displays, color bars and in the graph.                        \n"
     " Shortcut Key: F11. "},
    {"InfoButtonStop", panel::InfoButtonStop,
     " Stops data transfer from sensor to PC.                        \n"
     " Shortcut Key: F12. "},
    {"InfoSelectMEM", panel::InfoSelectMEM,
     " Select the source respectively the target for the parameter transfer."},
    {"InfoSwitchPara", panel::InfoSwitchPara, " Hide or show COLOR TEACH TABLE."},
    {"InfoSelectSource", panel::InfoSelectSource, " Select a signal to be displayed in the graph."},
    {"InfoEditEvalmode", panel::InfoEditEvalmode, "see manual."},
    {"InfoButtonResetTable", panel::InfoButtonResetTable,
     " Reset the COLOR TEACH TABLE.                                 \n"
     " All cells are set to 1."},
    {"InfoButtonTeachDataTo", panel::InfoButtonTeachDataTo,
     " Current measured values (X, Y, INT) are assigned to the                                  \n"
     " COLOR TEACH TABLE row selected in the No.: function field."},
    {"InfoButtonApplyFromAll", panel::InfoButtonApplyFromAll,
     " Displays the graph with all the taught colors in the COLOR TEACH TABLE                                   \n"
     " and the corresponding tolerance circles (radius = CTO)."},
    {"InfoButtonZoom", panel::InfoButtonZoom,
     " Zoom the graph with the taught colors and the corresponding tolerance circle.                           \n"
     " Use the ARROW-KEYS or the MOUSE to move the cross in the graph."},
    {"InfoButtonAutoAdjust", panel::InfoButtonAutoAdjust,
     " Starts an automatic adjustment of the circle tolerances (radius = CTO) up to MAXCOL-No.                                 \n"
     " The circles (CTO) can overlap, if an INT separation is granted.                                 \n"
     " Maximum adjusted CTO (radius) is 200."},
    {"InfoEditMaxcolNo", panel::InfoEditMaxcolNo,
     " Select the number of color-vectors in the COLOR TEACH TABLE to be checked (beginning from row 0).                             \n"
     " Aktive rows are labelled green, inaktive are labelled red.                             \n"
     " If OUTMODE = BINARY the maximum number of colors to be checked is 15.                             \n"
     " If OUTMODE = DIRECT HI or DIRECT LO the maximum number of colors is 4."},
    {"InfoEditOutmode", panel::InfoEditOutmode,
     " Select how to control the 4 digital outputs.                            \n"
     " BINARY   : If a color (row 0-14 in the COLOR TEACH TABLE) is detected,                            \n"
     "            this color is displayed in C-No: and is set binary to the digital outputs (OUT0-OUT3).                            \n"
     " DIRECT LO: The maximum number of colors to be taught is 4.                            \n"
     "            If a color (row 0-3 in the COLOR TEACH TABLE) is detected,                            \n"
     "            the special digital output is set to LO, all others are HI.                            \n"
     " DIRECT HI: The maximum number of colors to be taught is 4.                            \n"
     "            If a color (row 0-3 in the COLOR TEACH TABLE) is detected,                            \n"
     "            the special digital output is set to HI, all others are LO.                            \n"
     " If no color is detected, C-No: is 255."},
    {"InfoEditPmod", panel::InfoEditPmod,
     " Select the operating mode of automatic power correction at the transmitter unit.                         \n"
     " STAT: Transmitter power is constantly kept at the POWER-SLIDER value.                         \n"
     " DYN : Transmitter power is dynamically tuned in accordance with the amount of radiation that                         \n"
     "       is diffusely reflected from the target. Sensor should not exceed the dynamic range."},
    {"InfoEditAverage", panel::InfoEditAverage,
     " Select the number of scanning values (measurement values) over which the raw signal is averaged."},
    {"InfoEditTrigger", panel::InfoEditTrigger,
     " Select the trigger mode for the sensor.                            \n"
     " EXT : Color detection is started through an external trigger.                            \n"
     " CONT: Continuous color detection (no trigger event required)."},
    {"InfoEditIntlim", panel::InfoEditIntlim,
     " Select an intensity limit.                           \n"
     " Color evaluation is stopped, if the current intensity INT falls below this limit.                           \n"
     " ERROR STATE is output (C-No: = 255)."},
    {"InfoEditHold", panel::InfoEditHold,
     " Select the minimum pulse length when a digital output changes."},
    {"InfoEditNo", panel::InfoEditNo,
     " Select the current number of a row in the COLOR TEACH TABLE for TEACH DATA TO."},
    {"InfoRadioInc", panel::InfoRadioInc, " Auto increment of Edit Field No.:"},
    {"InfoDispX", panel::InfoDispX,
     " Displays the red content of the color currently arriving at the receiver.                      \n"
     " Formula for calculation: X = (R*4095)/(R+G+B).                      \n"
     " R=RED, G=GREEN, B=BLUE"},
    {"InfoDispY", panel::InfoDispY,
     " Displays the green content of the color currently arriving at the receiver.                      \n"
     " Formula for calculation: Y = (G*4095)/(R+G+B).                      \n"
     " R=RED, G=GREEN, B=BLUE"},
    {"InfoDispINT", panel::InfoDispINT,
     " Displays the intensity of the color currently arriving at the receiver.                      \n"
     " Formula for calculation: INT = (R+G+B)/3.                      \n"
     " R=RED, G=GREEN, B=BLUE"},
    {"InfoDispRAW", panel::InfoDispRAW,
     " Displays the current color intensity of RED or GREEN or BLUE                        \n"
     " when EVALMODE is CONTRAST R or CONTRAST G or CONTRAST B"},
    {"InfoDispCOL", panel::InfoDispCOL,
     " Displays the currently detected color number in accordance with the row                        \n"
     " in the COLOR TEACH TABLE."},
    {"InfoDispBars", panel::InfoDispBars, " Displays the RAW values of RED, GREEN and BLUE."},
    {"InfoStatus", panel::InfoStatus, " Displays serial interface status messages."},
    {"InfoGraph", panel::InfoGraph, " Displays a signal selected with SOURCE."},
    {"InfoEditPower", panel::InfoEditPower,
     " Select the intensity of the transmitter LED.                          \n"
     " 0 = no intensity,  1000 = full intensity."},
    {"InfoMaxColNo", panel::InfoMaxColNo,
     " ATTENTION! \n"
     " \n"
     " MAXCOL-No. IS TOO HIGH \n"
     " DECREASE MAXCOL-No. OR SWITCH TO OUTMODE=BINARY"},
    {"InfoTimeout", panel::InfoTimeout,
     " ATTENTION! \n"
     " \n"
     " TIMEOUT \n"
     " NO SERIAL CONNECTION TO SENSOR"},

};

TEST_F(HelpTest, TextsKeepTheirWordsBlanksAndLineBreaks) {
    // EXPECT_STREQ compares the characters, where EXPECT_EQ on two char pointers would compare
    // addresses. Being an EXPECT, it lets the loop go on, so one run reports each text that
    // differs.
    for (const Text &t : texts)
        EXPECT_STREQ(t.constant, t.literal) << t.name;
}

TEST_F(HelpTest, ZoomGraphStepsBackWithoutPopup) {
    // Puts the graph at a known position first, so that the 100 read back below is the work of the
    // click and not a value it already had.
    SetCtrlAttribute(panel::panel, id::GraphData2, AttrZPlanePosition, 0);
    rightClick(id::GraphData2);
    // Starts at a value other than the expected one, so a read that stored nothing would fail the
    // check instead of passing it.
    int z = 0;
    GetCtrlAttribute(panel::panel, id::GraphData2, AttrZPlanePosition, &z);
    EXPECT_EQ(z, 100);
    // No clear comes before this, so a popup raised earlier in the test would fail it too, not
    // only one raised by the click.
    EXPECT_TRUE(popups.messages.empty());
}

TEST_F(HelpTest, ControlsWithoutCallbackIgnoreRightClicks) {
    // The controls still need widgets, since rightClick fails for a number without one: a control
    // taken off the panel does not pass as one that ignores the click.
    for (int control : {id::LogoPicture, id::DecoX, id::HeaderBackground})
        rightClick(control);
    // Checked once after the three clicks, so a failure tells that one of them raised a popup but
    // not which.
    EXPECT_TRUE(popups.messages.empty());
}

} // namespace

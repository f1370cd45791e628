/*
 * Keeps the look of the panel in step with the evaluation mode and the settings tied to it. Each
 * handler reads its controls into panel::conn on a commit and then works from those variables, so
 * reading has to come before presenting. A new mode goes through InitEval, which redoes
 * everything, because a mode may force values that the later steps depend on. The other handlers
 * redo only what their own setting affects. Help on a right click is offered apart from the
 * commit.
 */
#include "view/eval_modes.h"

#include "panel/connection.h"
#include "panel/globals.h"
#include "panel/help.h"
#include "panel/help_texts.h"
#include "panel/ids.h"
#include "panel/teach_table.h"
#include "rte/panel.h"
#include "rte/popup.h"
#include "view/panel_transfer.h"
#include "view/source_view.h"

namespace varnik::view {

using namespace rte;
namespace id = panel::id;

namespace {

constexpr uint16_t Binary = 1;
constexpr uint16_t MaxDirectColours = 4;
constexpr int ActiveRowColour = 0x008000;
constexpr int InactiveRowColour = 0xFF0000;

using ColumnLabels = const char *const[panel::TableColumns];
constexpr ColumnLabels colourLabels = {"X", "Y", "CTO", "INT", "ITO"};
// Columns without a meaning in a mode get an empty label, so no heading from the mode before is
// left standing.
constexpr ColumnLabels planeLabels = {"X", "Y", "", "", ""};
constexpr ColumnLabels contrastLabels = {"UL", "LL", "", "", ""};

// Writes the control only. The variable in panel::conn follows when GetPanelValue reads the
// control back.
void Force(int control, int value) {
    SetCtrlVal(panel::panel, control, value);
}

// A contrast mode evaluates one channel against row 0 with a fixed setup.
void ForceContrastSettings(uint16_t mode) {
    // The mode number serves as the source number too, so each contrast mode shows its own
    // channel.
    Force(id::SelectSource, mode);
    Force(id::EditTrigger, 0);
    Force(id::EditIntlim, 0);
    Force(id::EditPmod, 0);
    Force(id::EditMaxcolNo, 1);
    Force(id::EditOutmode, Binary);
}

void ForceFixedTriggerSettings() {
    Force(id::SelectSource, 0);
    Force(id::EditTrigger, 0);
}

// Sets the dimmed state of all five mode-dependent settings, in a fixed order.
void DimModeSettings(int trigger, int others) {
    // Every mode has to pass both states, as the mode before may have left these controls dimmed.
    SetCtrlAttribute(panel::panel, id::EditTrigger, AttrDimmed, trigger);
    SetCtrlAttribute(panel::panel, id::EditIntlim, AttrDimmed, others);
    SetCtrlAttribute(panel::panel, id::EditMaxcolNo, AttrDimmed, others);
    SetCtrlAttribute(panel::panel, id::EditOutmode, AttrDimmed, others);
    SetCtrlAttribute(panel::panel, id::EditPmod, AttrDimmed, others);
}

// Taking the array by reference fixes its length at TableColumns. Table columns count from 1 and
// labels from 0.
void LabelColumns(ColumnLabels &labels) {
    for (int column = 1; column <= panel::TableColumns; ++column)
        SetTableColumnAttribute(panel::panel, id::TeachTable, column, AttrLabelText,
                                labels[column - 1]);
}

// Forced values first, then dimming, then column labels; modes other than 1 to 5 count as 0.
void PresentMode() {
    switch (panel::conn.evalmode) {
    case link::XYMode:
        DimModeSettings(0, 0);
        LabelColumns(planeLabels);
        break;
    case link::ContrastR:
    case link::ContrastG:
    case link::ContrastB:
        ForceContrastSettings(panel::conn.evalmode);
        DimModeSettings(1, 1);
        LabelColumns(contrastLabels);
        break;
    case link::FixedTriggerMode:
        ForceFixedTriggerSettings();
        DimModeSettings(1, 0);
        LabelColumns(colourLabels);
        break;
    default:
        DimModeSettings(0, 0);
        LabelColumns(colourLabels);
        break;
    }
}

// The power slider only matters while the power is held (STAT, pmod 0).
void ApplyPowerMode() {
    // Read first, because the dimming tests the variable and a contrast mode may just have forced
    // the control to 0.
    GetPanelValue(id::EditPmod);
    SetCtrlAttribute(panel::panel, id::SlidePower, AttrDimmed, panel::conn.pmod != 0);
}

void ReadMaxcolAndOutmode() {
    GetPanelValue(id::EditMaxcolNo);
    GetPanelValue(id::EditOutmode);
}

// The direct output modes drive one output per colour and have only four.
void CheckMaxcol() {
    // Only warns and changes neither value. Five colours with a direct mode bring up the message;
    // four do not, nor does any number with Binary.
    if (panel::conn.maxcolno > MaxDirectColours && panel::conn.outmode != Binary)
        MessagePopup(panel::WarningTitle, panel::InfoMaxColNo);
}

void ColourActiveRows() {
    // With maxcolno 3, rows 1 to 3 get the active colour and the rest the inactive one. Each row
    // is set, so lowering the number also takes the colour back.
    for (int row = 1; row <= panel::TableRows; ++row)
        SetTableRowAttribute(panel::panel, id::TeachTable, row, AttrLabelColor,
                             row <= panel::conn.maxcolno ? ActiveRowColour : InactiveRowColour);
}

} // namespace

void InitEval() {
    // PresentMode switches on the variable, so the control has to be read before it.
    GetPanelValue(id::Evalmode);
    PresentMode();
    RecheckTableCells(panel::panel, id::TeachTable); // what fits the table follows the mode
    ApplyPowerMode();
    // Read after PresentMode, since a contrast mode has just forced this control to 1. The warning
    // and the row colours both use the new value.
    GetPanelValue(id::EditMaxcolNo);
    CheckMaxcol();
    ColourActiveRows();
    DispVis();
}

int CBF_Evalmode(int, int, int event, void *, int, int) {
    if (event == EventCommit) InitEval();
    panel::ShowHelpOnRightClick(event, panel::InfoEditEvalmode);
    return 0;
}

int CBF_EditMaxcolNo(int, int, int event, void *, int, int) {
    if (event == EventCommit) {
        // The warning depends on both settings, so both are read whichever of them was committed.
        ReadMaxcolAndOutmode();
        CheckMaxcol();
        ColourActiveRows();
    }
    panel::ShowHelpOnRightClick(event, panel::InfoEditMaxcolNo);
    return 0;
}

int CBF_EditOutmode(int, int, int event, void *, int, int) {
    if (event == EventCommit) {
        ReadMaxcolAndOutmode();
        // The row colours depend on maxcolno alone and need no update here.
        CheckMaxcol();
    }
    panel::ShowHelpOnRightClick(event, panel::InfoEditOutmode);
    return 0;
}

int CBF_EditPmod(int, int, int event, void *, int, int) {
    if (event == EventCommit) ApplyPowerMode();
    panel::ShowHelpOnRightClick(event, panel::InfoEditPmod);
    return 0;
}

} // namespace varnik::view

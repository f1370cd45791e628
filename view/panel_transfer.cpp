/*
 * Moves the parameter set between the panel's controls, the window's variables and the image words
 * in panel::conn.pp. The variables are the middle station: controls to image takes GetPanelValues
 * and then CopyVarsToPP, and the way back CopyPPtoVars and then SetPanelValues. ReadPanelValues,
 * WritePanelValues and PanelImage go past the variables, so they can look at or fill the panel
 * without changing them.
 */
#include "view/panel_transfer.h"

#include "panel/connection.h"
#include "panel/globals.h"
#include "panel/ids.h"
#include "panel/teach_table.h"
#include "rte/panel.h"

#include <algorithm>
#include <array>

namespace varnik::view {

using namespace rte;
namespace id = panel::id;

namespace {

struct Setting {
    int control;
    uint16_t *variable;
};

// The nine settings in image order, words 0 to 8, with the window's
// variables.
std::array<Setting, link::SettingWords> Settings() {
    // The order is part of the image layout: the copy loops number the words by position, so
    // moving an entry would send a value to the wrong word.
    link::Connection &c = panel::conn;
    return {{{id::SlidePower, &c.power},
             {id::EditPmod, &c.pmod},
             {id::EditAverage, &c.average},
             {id::Evalmode, &c.evalmode},
             {id::EditHold, &c.hold},
             {id::EditIntlim, &c.intlim},
             {id::EditMaxcolNo, &c.maxcolno},
             {id::EditOutmode, &c.outmode},
             {id::EditTrigger, &c.trigger}}};
}

uint16_t *TableWords() {
    // The table is copied as one run of words, row after row, so cell [1][0] follows the last word
    // of row 0.
    return &panel::ctt[0][0];
}
constexpr int TableSize = panel::TableRows * panel::TableColumns;

// Table cell (column, row) counted from 1 holds ctt[row - 1][column - 1].
Point Cell(int row, int word) {
    // Takes indices from 0, with the row first, and swaps them for the point: row 0, word 4
    // becomes column 5, row 1.
    return MakePoint(word + 1, row + 1);
}

} // namespace

// A value a control or cell refuses leaves its variable or control as it was.
void GetPanelValues() {
    for (const Setting &s : Settings())
        GetCtrlVal(panel::panel, s.control, s.variable);
    for (int row = 0; row < panel::TableRows; ++row)
        for (int word = 0; word < panel::TableColumns; ++word)
            GetTableCellVal(panel::panel, id::TeachTable, Cell(row, word), &panel::ctt[row][word]);
}

void GetPanelValue(int control) {
    // A control that is not one of the settings matches nothing, and the call has no effect.
    for (const Setting &s : Settings())
        if (s.control == control) GetCtrlVal(panel::panel, control, s.variable);
}

void SetPanelValues() {
    for (const Setting &s : Settings())
        SetCtrlVal(panel::panel, s.control, *s.variable);
    for (int row = 0; row < panel::TableRows; ++row)
        for (int word = 0; word < panel::TableColumns; ++word)
            SetTableCellVal(panel::panel, id::TeachTable, Cell(row, word), panel::ctt[row][word]);
}

void CopyVarsToPP() {
    // Words of pp outside the settings and the table keep what they held.
    for (int i = 0; const Setting &s : Settings())
        panel::conn.pp[i++] = *s.variable;
    std::copy_n(TableWords(), TableSize, panel::conn.pp + link::TableWord);
}

void CopyPPtoVars() {
    // Fills the variables only; the controls show the new values after SetPanelValues.
    for (int i = 0; const Setting &s : Settings())
        *s.variable = panel::conn.pp[i++];
    std::copy_n(panel::conn.pp + link::TableWord, TableSize, TableWords());
}

PanelValueSet ReadPanelValues() {
    // Settings first, then the table row by row. WritePanelValues and PanelImage count on this
    // order.
    PanelValueSet values{};
    auto value = values.begin();
    for (const Setting &s : Settings())
        GetCtrlVal(panel::panel, s.control, &*value++);
    for (int row = 0; row < panel::TableRows; ++row)
        for (int word = 0; word < panel::TableColumns; ++word)
            GetTableCellVal(panel::panel, id::TeachTable, Cell(row, word), &*value++);
    return values;
}

void WritePanelValues(const PanelValueSet &values) {
    auto value = values.begin();
    for (const Setting &s : Settings())
        SetCtrlVal(panel::panel, s.control, *value++);
    for (int row = 0; row < panel::TableRows; ++row)
        for (int word = 0; word < panel::TableColumns; ++word)
            SetTableCellVal(panel::panel, id::TeachTable, Cell(row, word), *value++);
}

void PanelImage(uint16_t *image) {
    const PanelValueSet values = ReadPanelValues();
    // The copy of pp comes first to supply the words that the panel does not hold; the panel's
    // values then go over it. pp itself stays as it is, and image must have room for ImageWords
    // words.
    std::copy_n(panel::conn.pp, link::ImageWords, image);
    std::copy_n(values.begin(), link::SettingWords, image);
    std::copy(values.begin() + link::SettingWords, values.end(), image + link::TableWord);
}

} // namespace varnik::view

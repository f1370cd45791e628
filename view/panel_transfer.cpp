#include "view/panel_transfer.h"

#include "link/image.h"
#include "panel/globals.h"
#include "panel/ids.h"
#include "rte/panel.h"
#include "teach/teach_table.h"

namespace varnik::view {

using namespace rte;
namespace id = panel::id;

namespace {

struct Setting {
    int control;
    uint16_t *variable;
};

// The nine settings, in the order both directions move them.
constexpr Setting settings[] = {
    {id::SlidePower, &link::power},      {id::EditPmod, &link::pmod},
    {id::EditAverage, &link::average},   {id::Evalmode, &link::evalmode},
    {id::EditHold, &link::hold},         {id::EditIntlim, &link::intlim},
    {id::EditMaxcolNo, &link::maxcolno}, {id::EditOutmode, &link::outmode},
    {id::EditTrigger, &link::trigger},
};

// Table cell (column, row) counted from 1 holds ctt[row - 1][column - 1].
Point Cell(int row, int word) {
    return MakePoint(word + 1, row + 1);
}

} // namespace

// A value a control or cell refuses leaves its variable or control as it was.
void GetPanelValues() {
    for (const Setting &s : settings)
        GetCtrlVal(panel::panel, s.control, s.variable);
    for (int row = 0; row < teach::TableRows; ++row)
        for (int word = 0; word < teach::TableColumns; ++word)
            GetTableCellVal(panel::panel, id::TeachTable, Cell(row, word), &teach::ctt[row][word]);
}

void GetPanelValue(int control) {
    for (const Setting &s : settings)
        if (s.control == control) GetCtrlVal(panel::panel, control, s.variable);
}

void SetPanelValues() {
    for (const Setting &s : settings)
        SetCtrlVal(panel::panel, s.control, *s.variable);
    for (int row = 0; row < teach::TableRows; ++row)
        for (int word = 0; word < teach::TableColumns; ++word)
            SetTableCellVal(panel::panel, id::TeachTable, Cell(row, word), teach::ctt[row][word]);
}

PanelValueSet ReadPanelValues() {
    PanelValueSet values{};
    auto value = values.begin();
    for (const Setting &s : settings)
        GetCtrlVal(panel::panel, s.control, &*value++);
    for (int row = 0; row < teach::TableRows; ++row)
        for (int word = 0; word < teach::TableColumns; ++word)
            GetTableCellVal(panel::panel, id::TeachTable, Cell(row, word), &*value++);
    return values;
}

void WritePanelValues(const PanelValueSet &values) {
    auto value = values.begin();
    for (const Setting &s : settings)
        SetCtrlVal(panel::panel, s.control, *value++);
    for (int row = 0; row < teach::TableRows; ++row)
        for (int word = 0; word < teach::TableColumns; ++word)
            SetTableCellVal(panel::panel, id::TeachTable, Cell(row, word), *value++);
}

} // namespace varnik::view

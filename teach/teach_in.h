// Teach-in and table reset.
#pragma once

#include <string>

namespace varnik::teach {

// The tolerances a teach-in gives from one reading: the circle's radius CTO,
// the intensity band ITO by power mode, and the contrast window's half width.
inline constexpr int ColourRadius = 100;
inline constexpr int XYRadius = 40;
inline constexpr int StatBand = 100;
inline constexpr int DynBand = 20;
inline constexpr int ContrastHalfWindow = 150;

// Teach-in of the last measurement shown into the row EditNo names.
void TeachDataTo();
void ResetTable();

// After a teach-in of `row`: the transfer line names it (with `warning`
// after it, if any), the observer of teach-ins hears of it, and with INC on
// EditNo moves to the next row.
void NoteTaught(int row, const std::string &warning = {});
// Lets `taught` hear of every teach-in once its row is written; one
// observer, set at start-up.
void ObserveTeachIn(void (*taught)(int row));
void AdvanceRow(int row);

int CBF_ButtonTeachDataTo(int panel, int control, int event, void *callbackData, int eventData1,
                          int eventData2);
int CBF_ButtonResetTable(int panel, int control, int event, void *callbackData, int eventData1,
                         int eventData2);
// The table's own callback: an edited X or Y forgets the row's spread.
int CBF_TeachTable(int panel, int control, int event, void *callbackData, int eventData1,
                   int eventData2);

} // namespace varnik::teach

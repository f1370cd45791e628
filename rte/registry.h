// Inside the run-time layer: which widget and callback each panel handle and
// control id stand for. Not for use outside rte.
#pragma once

#include "rte/panel.h"

#include <QPalette>
#include <QPointer>
#include <QTableWidget>
#include <QWidget>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace varnik::rte::detail {

// A z-plane position at or behind this is behind the other controls.
inline constexpr int BackPlane = 100;

// What a ring, number field or slider keeps of a value that it has no item
// for or that lies outside its range, so the program reads back what it wrote.
struct KeptValue {
    bool marked = false;          // shown as beyond the usual items or range
    std::optional<int> value;     // what a ring's item for every other value stands for
    int minimum = 0, maximum = 0; // a number control's range in the panel file
    QPalette palette;             // the look and tooltip from before the mark
    QString toolTip;
};

struct Control {
    QPointer<QWidget> widget;
    CtrlCallback callback = nullptr;
    bool u16 = false; // the value is an unsigned 16-bit integer
    int zplane = 50;  // last z-plane position set
    int color = -1;   // last colours set, -1 while the panel file's hold
    int textColor = -1;
    int textBgColor = -1;
    KeptValue kept;
    CellCheck cellCheck = nullptr; // tables only
};

class PanelScaling;

struct Panel {
    std::unique_ptr<QWidget> window;
    PanelScaling *scaling = nullptr; // owned by the window
    PanelCallback callback = nullptr;
    std::map<int, Control> controls;
    int nextNewId = 1000; // ids of controls made at run time
};

Panel *FindPanel(int panel);
Control *FindControl(int panel, int control);

// Delivers an event to a control's callback; nothing when it has none.
void RaiseCtrlEvent(int panel, int control, int event, int eventData1 = 0, int eventData2 = 0);

// Wires a control's widget so that operator actions raise its events.
void ConnectEvents(int panel, int control, QWidget *widget);

// Wheel turns reach a control only while it has the keyboard focus, and keys
// only while it is visible and not behind the other controls.
void GuardFocus(int panel, int control, QWidget *widget);
// Hands the keyboard focus to the panel when the control or a part of it has it.
void YieldFocus(QWidget *widget);

// Values beyond a control's items or range (kept_values.cpp). The usual range
// is noted when the panel is loaded; a ring, number field or slider then
// shows any value written into it and reads back exactly that value, marked
// while it lies beyond the usual items or range, until the operator changes it.
void NoteUsualRange(Control &c);
bool WriteKept(Control &c, int value); // false for other kinds of control
bool ReadKept(const Control &c, int *value);
void OperatorChanged(Control &c);

QColor ToQColor(int rgb);

// Lets the operator edit a table's cells as unsigned 16-bit numbers.
void MakeU16Table(int panel, int control, QTableWidget *table);

// Runs the table's cell check on every cell whose value changes.
void WatchCells(int panel, int control, QTableWidget *table);

// Confirms what the operator typed into the window's focused field and has
// not confirmed yet (a number field's text, an open table cell editor), as
// the focus leaving it would.
void ConfirmPendingEdit(QWidget *window);

// Writes an open table cell editor's value into its cell and closes it;
// nothing when `editor` is not one.
void ConfirmCellEditor(QWidget *editor);

} // namespace varnik::rte::detail

namespace varnik::rte::detail {

// Why no window can be shown with the platform that argv or QT_QPA_PLATFORM
// choose: no display is named, or none of those named can be opened. Empty
// when one can, or when the platform needs no display.
std::string DisplayProblem(int argc, char **argv);

// The same for a control known only by its widget (the graphs raise their
// cursor moves this way).
void RaiseWidgetEvent(QWidget *widget, int event, int eventData1 = 0, int eventData2 = 0);

} // namespace varnik::rte::detail

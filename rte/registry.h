// Inside the run-time layer: which widget and callback each panel handle and
// control id stand for. Not for use outside rte.
#pragma once

#include "rte/panel.h"

#include <QPointer>
#include <QTableWidget>
#include <QWidget>
#include <map>
#include <memory>

namespace varnik::rte::detail {

struct Control {
    QPointer<QWidget> widget;
    CtrlCallback callback = nullptr;
    bool u16 = false; // the value is an unsigned 16-bit integer
    int zplane = 50;  // last z-plane position set
    int color = -1;   // last colours set, -1 while the panel file's hold
    int textColor = -1;
    int textBgColor = -1;
};

struct Panel {
    std::unique_ptr<QWidget> window;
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

QColor ToQColor(int rgb);

// Lets the operator edit a table's cells as unsigned 16-bit numbers.
void MakeU16Table(QTableWidget *table);

} // namespace varnik::rte::detail

namespace varnik::rte::detail {

// Why no window can be shown with the platform that argv or QT_QPA_PLATFORM
// choose: no display is named, or none of those named can be opened. Empty
// when one can, or when the platform needs no display.
std::string DisplayProblem(int argc, char **argv);

// The same for a control known only by its widget (the graphs raise their
// cursor moves this way).
void RaiseWidgetEvent(QWidget *widget, int event);

} // namespace varnik::rte::detail

// Panels, controls by id, events and the table: the part of our run-time layer
// that the whole program talks to. Every routine works on a panel handle and a
// control id, as the panel file defines them; nothing here knows the program.
#pragma once

#include <cstdint>
#include <span>
#include <string>

class QWidget;

namespace varnik::rte {

// Event codes delivered to callbacks. A panel's callback also hears of every
// commit the operator makes on one of its controls (a pick, an entered value,
// an edited table cell, a click), after the control's own callback has run,
// with the control's id as event data 1.
inline constexpr int EventCommit = 1;
inline constexpr int EventValueChanged = 2;
inline constexpr int EventRightClick = 5;
inline constexpr int EventClose = 11;

using CtrlCallback = int (*)(int panel, int control, int event, void *callbackData, int eventData1,
                             int eventData2);
using PanelCallback = int (*)(int panel, int event, void *callbackData, int eventData1,
                              int eventData2);

// The panel file names callbacks; this table turns a name into a function.
struct CallbackEntry {
    const char *name;
    CtrlCallback control = nullptr;
    PanelCallback panel = nullptr;
};
void RegisterCallbacks(std::span<const CallbackEntry> table);

// Control attributes. Colours are 0xRRGGBB; Transparent is no colour at all.
enum Attr : int {
    AttrVisible = 1,
    AttrDimmed,
    AttrTop,
    AttrLeft,
    AttrZPlanePosition, // 0 in front of every other control, 100 behind them all
    AttrColor,          // a decoration's fill colour
    AttrTextColor,
    AttrTextBgColor,
    AttrTextFont, // text: a font family name; "NIApp" is the application font
    AttrTextPointSize,
    AttrLabelColor,   // table rows: the row label's colour
    AttrLabelText,    // table columns: the column label; buttons: the caption; text labels:
                      // the program's own text (UTF-8) in the label's box
    AttrTraceVisible, // strip chart traces
    AttrTooltipText,  // text shown while the pointer rests on the control
    AttrGreyed, // drawn grey, graphs only their cursor; unlike a dimmed control it still takes
                // events
    AttrTopBandLabel,           // strip chart: labels a top band for values above the Y range
    AttrPointsPerScreen = 1171, // strip chart: points shown across the width
};
inline constexpr int Transparent = 0x1000000;
inline constexpr int CtrlTextMsg = 1; // the only kind NewCtrl makes

// Start-up and the event loop.
int InitCVIRTEEx(int &argc, char **argv); // 1 when the layer is up, 0 on failure
void CloseCVIRTE();                       // ends what InitCVIRTEEx started
int LoadPanel(int parent, const char *fileName, int resourceId);
int DisplayPanel(int panel); // shows the panel, or brings it to the front when shown
// DisplayPanel, but a panel shown for the first time while mainPanel is on
// screen goes beside it: whole where the screen has room for it, else as
// large as fits without covering control keepInView of mainPanel.
int DisplayPanelBeside(int panel, int mainPanel, int keepInView);
int HidePanel(int panel);
// Of a panel only AttrVisible: 1 while its window is on show.
int GetPanelAttribute(int panel, int attribute, int *value);
int RunUserInterface();
int QuitUserInterface(int returnCode);
int DiscardPanel(int panel);
int ProcessSystemEvents();
// A key (such as "Ctrl+Z") that runs `action` while the panel's window is
// active. A text field takes the key for itself only while it holds typing of
// its own: once the program has written its value, the key is the panel's.
int InstallPanelKey(int panel, const char *key, void (*action)());
// Runs `tick` every `interval` seconds in the GUI thread while the panel
// exists, shown or hidden, as a timer control of the panel would.
int InstallPanelTimer(int panel, double interval, void (*tick)());

// Controls. A value written by the program never raises an event. Texts are
// Latin-1, one byte a character, except in a text box (a read-only box of
// lines that scrolls), which holds UTF-8.
int GetCtrlVal(int panel, int control, uint16_t *value);
int GetCtrlVal(int panel, int control, int *value);
int GetCtrlVal(int panel, int control, std::string *value);
int SetCtrlVal(int panel, int control, int value);
int SetCtrlVal(int panel, int control, const char *value);
int SetCtrlAttribute(int panel, int control, int attr, int value);
int SetCtrlAttribute(int panel, int control, int attr, const char *value);
int GetCtrlAttribute(int panel, int control, int attr, int *value);
int GetCtrlAttribute(int panel, int control, int attr, std::string *value);
int NewCtrl(int panel, int style, const char *label, int top, int left);
int DisplayImageFile(int panel, int control, const char *fileName);
// Puts UTF-8 text on the system's clipboard.
int ClipboardPutText(const std::string &text);

// Tables: cells and labels counted from 1.
struct Point {
    int x; // column
    int y; // row
};
Point MakePoint(int x, int y);
int GetTableCellVal(int panel, int control, Point cell, uint16_t *value);
int SetTableCellVal(int panel, int control, Point cell, int value);
int SetTableRowAttribute(int panel, int control, int row, int attr, int value);
int GetTableRowAttribute(int panel, int control, int row, int attr, int *value);
int SetTableColumnAttribute(int panel, int control, int column, int attr, const char *value);
int GetTableColumnAttribute(int panel, int control, int column, int attr, std::string *value);

// List boxes: lines of text counted from 0, at most one of them selected.
// The operator's pick of a line (a click, the arrow keys) raises the value
// changed and commit events; what the program writes raises none.
int InsertListItem(int panel, int control, int index, const char *label); // -1 appends
int ClearListCtrl(int panel, int control);
int GetNumListItems(int panel, int control, int *count);
int GetLabelFromIndex(int panel, int control, int index, std::string *label);
int GetCtrlIndex(int panel, int control, int *index); // -1 when no line is selected
int SetCtrlIndex(int panel, int control, int index);  // -1 selects none

// A table checks the cells of a row whenever a value of that row changes,
// whoever wrote it. The check looks at one cell (column and row counted from
// 1) with the values of its whole row at hand, and gives the cell's note: a
// marked cell is tinted, and the text, if any, is its tooltip.
struct CellNote {
    bool marked = false;
    std::string text;
};
using CellCheck = CellNote (*)(int column, int row, std::span<const uint16_t> rowValues);
int SetTableCellCheck(int panel, int control, CellCheck check);
// Checks every cell again, for when what the check looks at besides the
// cells has changed.
int RecheckTableCells(int panel, int control);
inline constexpr int MarkedCellColor = 0xFFB0B0;

// The widget behind a panel or a control, for the graph layer and for tests
// that operate the panel as a person would. Null when there is none.
QWidget *PanelWidget(int panel);
QWidget *CtrlWidget(int panel, int control);

// Negative results.
inline constexpr int ErrNoPanel = -1;
inline constexpr int ErrNoControl = -2;
inline constexpr int ErrBadAttribute = -3;

} // namespace varnik::rte

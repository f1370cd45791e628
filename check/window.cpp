// The check window: opening it, and the separation of the taught colours.
#include "check/window.h"

#include "check/help_texts.h"
#include "check/ids.h"
#include "check/live_counts.h"
#include "check/separation_lines.h"
#include "link/events.h"
#include "panel/connection.h"
#include "panel/globals.h"
#include "panel/help.h"
#include "panel/help_texts.h"
#include "panel/ids.h"
#include "panel/windows.h"
#include "rte/panel.h"
#include "rte/state_reset.h"
#include "rte/utility.h"
#include "teach/circles.h"
#include "teach/row_spread.h"
#include "teach/table_undo.h"

#include <algorithm>
#include <vector>

namespace varnik::check {

using namespace rte;

int check_panel = 0;

namespace {

constexpr double RefreshInterval = 0.25; // seconds between two refreshes while GO runs

std::vector<CheckLine> shown;  // the lines in the list
int highlighted[2] = {-1, -1}; // the rows of the line clicked last
double refreshed = 0;          // Timer reading of the last refresh during GO

// The teach table, MAXCOL-No. and EVALMODE as the panel holds them now.
TableState PanelTable() {
    TableState t;
    const teach::TableCells cells = teach::ReadTableCells();
    for (int row = 0; row < TableRows; ++row)
        for (int word = 0; word < TableColumns; ++word)
            t.rows[row][word] = cells[row * TableColumns + word];
    GetCtrlVal(panel::panel, panel::id::EditMaxcolNo, &t.maxcolno);
    int mode = 0;
    GetCtrlVal(panel::panel, panel::id::Evalmode, &mode);
    t.evalmode = static_cast<unsigned>(mode);
    for (int row = 0; row < TableRows; ++row)
        if (const teach::RowSpread *spread = teach::SpreadOf(row)) t.spreads[row] = *spread;
    return t;
}

bool SameTexts(const std::vector<CheckLine> &a, const std::vector<CheckLine> &b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const CheckLine &x, const CheckLine &y) { return x.text == y.text; });
}

// The line that names the highlighted rows stays selected.
void SelectHighlightedLine() {
    int index = -1;
    for (int i = 0; i < static_cast<int>(shown.size()) && highlighted[0] >= 0; ++i)
        if (shown[i].rowA == highlighted[0] && shown[i].rowB == highlighted[1]) index = i;
    SetCtrlIndex(check_panel, id::CheckLines, index);
}

void ShowSeparation() {
    std::vector<CheckLine> lines = SeparationLines(PanelTable());
    if (SameTexts(lines, shown)) return;
    shown = std::move(lines);
    ClearListCtrl(check_panel, id::CheckLines);
    for (const CheckLine &line : shown)
        InsertListItem(check_panel, id::CheckLines, -1, line.text.c_str());
    SelectHighlightedLine();
}

// GO clears the circles from the plane, and with them the highlight: the
// line is no longer selected, so that a click on it draws them again.
void GoStarted() {
    ShowCounts();
    if (highlighted[0] < 0 && highlighted[1] < 0) return;
    highlighted[0] = highlighted[1] = -1;
    teach::HighlightRows(-1, -1);
    SetCtrlIndex(check_panel, id::CheckLines, -1);
}

// While GO runs, the window follows a few times a second: the counts, and
// the table, which a teach-in from several readings writes between two cycles.
void MeasurementShown() {
    if (Timer() - refreshed < RefreshInterval) return;
    ShowCounts();
    ShowSeparation();
    refreshed = Timer();
}

void FollowPolling(const link::LinkNote &note) {
    using link::LinkEvent;
    if (check_panel <= 0) return;
    switch (note.event) {
    case LinkEvent::PollingStarted: GoStarted(); break;
    case LinkEvent::Measured: MeasurementShown(); break;
    case LinkEvent::PollingEnded:
        ShowCounts();
        ShowSeparation();
        break;
    case LinkEvent::Connecting:
    case LinkEvent::Reconnected:
    case LinkEvent::OtherSensor: ShowCounts(); break; // counted afresh
    default: break;
    }
}

} // namespace

int OpenCheck() {
    const bool first = check_panel <= 0;
    if (panel::OpenWindow(&check_panel, "check.uir") < 0) return check_panel;
    if (first) {
        KeepLiveCounts();
        panel::conn.ObserveLink(FollowPolling);
    }
    ShowSeparation();
    ShowCounts();
    return check_panel;
}

void FollowTable() {
    if (check_panel > 0) ShowSeparation();
}

int CBF_ButtonCheck(int, int, int event, void *, int, int) {
    panel::ShowHelpOnRightClick(event, panel::InfoButtonCheck);
    if (event == EventCommit) OpenCheck();
    return 0;
}

int CBF_CheckPanel(int panel, int event, void *, int, int) {
    return panel::HideOnClose(panel, event);
}

// A click on a line highlights the circles of the rows it names until the
// next click, and zooms the plane to them; a line without rows ends the
// highlight and shows the whole plane again.
int CBF_CheckLines(int, int, int event, void *, int, int) {
    panel::ShowHelpOnRightClick(event, InfoCheckLines);
    if (event != EventCommit) return 0;
    int index = -1;
    GetCtrlIndex(check_panel, id::CheckLines, &index);
    const bool named = index >= 0 && index < static_cast<int>(shown.size());
    highlighted[0] = named ? shown[index].rowA : -1;
    highlighted[1] = named ? shown[index].rowB : -1;
    teach::HighlightRows(highlighted[0], highlighted[1]);
    if (highlighted[0] >= 0 || highlighted[1] >= 0)
        teach::ZoomToRows(highlighted[0], highlighted[1]);
    else
        teach::SendToBack(panel::id::GraphData2);
    return 0;
}

void ResetCheckWindowState() {
    if (check_panel > 0) DiscardPanel(check_panel);
    check_panel = 0;
    shown.clear();
    highlighted[0] = highlighted[1] = -1;
    refreshed = 0;
}

namespace {

const rte::StateReset resetCheckWindowStateRegistration(ResetCheckWindowState);

} // namespace

} // namespace varnik::check

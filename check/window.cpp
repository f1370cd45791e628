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
#include "rte/stacking.h"
#include "rte/state_reset.h"
#include "rte/utility.h"
#include "teach/circles.h"
#include "teach/row_spread.h"
#include "teach/table_undo.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace varnik::check {

using namespace rte;

int check_panel = 0;

namespace {

constexpr double RefreshInterval = 0.25; // seconds between two refreshes while GO runs

// What the window shows of the table, and what it follows while GO runs.
class CheckWindow {
  public:
    void ShowSeparation();
    void FollowPolling(const link::LinkNote &note);
    // The line at index was clicked (-1: none).
    void PickLine(int index);

  private:
    void SelectHighlightedLine();
    void GoStarted();
    void MeasurementShown();

    std::vector<CheckLine> shown_;  // the lines in the list
    int highlighted_[2] = {-1, -1}; // the rows of the line clicked last
    double refreshed_ = 0;          // Timer reading of the last refresh during GO
};

std::unique_ptr<CheckWindow> window; // made when the window is first opened

CheckWindow &TheWindow() {
    if (!window) window = std::make_unique<CheckWindow>();
    return *window;
}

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
void CheckWindow::SelectHighlightedLine() {
    int index = -1;
    for (int i = 0; i < static_cast<int>(shown_.size()) && highlighted_[0] >= 0; ++i)
        if (shown_[i].rowA == highlighted_[0] && shown_[i].rowB == highlighted_[1]) index = i;
    SetCtrlIndex(check_panel, id::CheckLines, index);
}

void CheckWindow::ShowSeparation() {
    std::vector<CheckLine> lines = SeparationLines(PanelTable());
    if (SameTexts(lines, shown_)) return;
    shown_ = std::move(lines);
    ClearListCtrl(check_panel, id::CheckLines);
    for (const CheckLine &line : shown_)
        InsertListItem(check_panel, id::CheckLines, -1, line.text.c_str());
    SelectHighlightedLine();
}

// GO clears the circles from the plane, and with them the highlight: the
// line is no longer selected, so that a click on it draws them again.
void CheckWindow::GoStarted() {
    ShowCounts();
    if (highlighted_[0] < 0 && highlighted_[1] < 0) return;
    highlighted_[0] = highlighted_[1] = -1;
    teach::HighlightRows(-1, -1);
    SetCtrlIndex(check_panel, id::CheckLines, -1);
}

// While GO runs, the window follows a few times a second: the counts, and
// the table, which a teach-in from several readings writes between two cycles.
void CheckWindow::MeasurementShown() {
    if (Timer() - refreshed_ < RefreshInterval) return;
    ShowCounts();
    ShowSeparation();
    refreshed_ = Timer();
}

void CheckWindow::FollowPolling(const link::LinkNote &note) {
    using link::LinkEvent;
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

// A click on a line highlights the circles of the rows it names until the
// next click, and zooms the plane to them; a line without rows ends the
// highlight and shows the whole plane again.
void CheckWindow::PickLine(int index) {
    const bool named = index >= 0 && index < static_cast<int>(shown_.size());
    highlighted_[0] = named ? shown_[index].rowA : -1;
    highlighted_[1] = named ? shown_[index].rowB : -1;
    teach::HighlightRows(highlighted_[0], highlighted_[1]);
    if (highlighted_[0] >= 0 || highlighted_[1] >= 0)
        teach::ZoomToRows(highlighted_[0], highlighted_[1]);
    else
        rte::SendToBack(panel::panel, panel::id::GraphData2);
}

void FollowPolling(const link::LinkNote &note) {
    if (check_panel > 0) TheWindow().FollowPolling(note);
}

} // namespace

int OpenCheck() {
    const bool first = check_panel <= 0;
    if (panel::OpenWindow(&check_panel, "check.uir") < 0) return check_panel;
    if (first) {
        KeepLiveCounts();
        panel::conn.ObserveLink(FollowPolling);
    }
    TheWindow().ShowSeparation();
    ShowCounts();
    return check_panel;
}

void FollowTable() {
    if (check_panel > 0) TheWindow().ShowSeparation();
}

int CBF_ButtonCheck(int, int, int event, void *, int, int) {
    panel::ShowHelpOnRightClick(event, panel::InfoButtonCheck);
    if (event == EventCommit) OpenCheck();
    return 0;
}

int CBF_CheckPanel(int panel, int event, void *, int, int) {
    return panel::HideOnClose(panel, event);
}

int CBF_CheckLines(int, int, int event, void *, int, int) {
    panel::ShowHelpOnRightClick(event, InfoCheckLines);
    if (event != EventCommit) return 0;
    int index = -1;
    GetCtrlIndex(check_panel, id::CheckLines, &index);
    TheWindow().PickLine(index);
    return 0;
}

void ResetCheckWindowState() {
    if (check_panel > 0) DiscardPanel(check_panel);
    check_panel = 0;
    window.reset();
}

namespace {

const rte::StateReset resetCheckWindowStateRegistration(ResetCheckWindowState);

} // namespace

} // namespace varnik::check

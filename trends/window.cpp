// The trends window: which rows it shows and how it follows them.
#include "trends/window.h"

#include "link/events.h"
#include "panel/connection.h"
#include "panel/globals.h"
#include "panel/help.h"
#include "panel/help_texts.h"
#include "panel/ids.h"
#include "panel/windows.h"
#include "rte/panel.h"
#include "rte/state_reset.h"
#include "rte/trend.h"
#include "rte/utility.h"
#include "trends/ids.h"
#include "trends/live_history.h"
#include "trends/window_state.h"

namespace varnik::trends {

using namespace rte;

int trends_panel = 0;
WindowState state;

namespace {

constexpr double RefreshInterval = 0.5; // seconds between two refreshes while GO runs
constexpr int64_t Day = 24 * 60 * 60 * 1000;

double refreshed = 0; // Timer reading of the last refresh

// The row picked in the window, as the teach table shows it now.
std::optional<TaughtRow> PickedRow() {
    int row = -1;
    GetCtrlVal(trends_panel, id::TrendsRow, &row);
    if (row < 0) return std::nullopt;
    uint16_t cell[5] = {};
    for (int column = 1; column <= 5; ++column)
        GetTableCellVal(panel::panel, panel::id::TeachTable, MakePoint(column, row + 1),
                        &cell[column - 1]);
    return TaughtRow{row, cell[0], cell[1], cell[2], cell[3], cell[4]};
}

int64_t DayOf(int64_t time) {
    return (time >= 0 ? time : time - Day + 1) / Day;
}

} // namespace

bool IsLive() {
    return state.shown == &LiveHistory();
}

bool IsRemote() {
    return state.remote && state.shown == &state.remote->Set();
}

Rows InView() {
    int64_t from = 0, to = 0;
    GetTrendView(trends_panel, id::TrendChart, &from, &to);
    const rte::TrendData &data = *state.shown->Data();
    return {data.RowAt(from), data.RowAt(to + 1)};
}

// At their starts, or whole days apart so that the times of day meet.
int64_t OverlayShift() {
    const rte::TrendData &shown = *state.shown->Data();
    if (!state.overlay.set || shown.Size() == 0) return 0;
    const rte::TrendData &overlay = *state.overlay.set->Data();
    const int64_t a = shown.Time(shown.First()), b = overlay.Time(overlay.First());
    return state.align == Align::Starts ? a - b : (DayOf(a) - DayOf(b)) * Day;
}

Rows OverlayInView() {
    if (!state.overlay.set) return {};
    int64_t from = 0, to = 0;
    GetTrendView(trends_panel, id::TrendChart, &from, &to);
    const int64_t shift = OverlayShift();
    const rte::TrendData &data = *state.overlay.set->Data();
    return {data.RowAt(from - shift), data.RowAt(to - shift + 1)};
}

void ShowStatistics() {
    SetCtrlVal(trends_panel, id::TrendsStats, StatisticsText().c_str());
}

void ShowCharts() {
    state.charts = MakeControlCharts(*state.shown->Data(), state.settings);
    ChartSettings overlay; // its subgroups alone, to lay over the means shown
    overlay.size = state.settings.size;
    state.overlayCharts = state.overlay.set ? MakeControlCharts(*state.overlay.set->Data(), overlay)
                                            : ControlCharts{};
    SetTrendLanes(trends_panel, id::TrendChart, ChartLanes());
    SetTrendMarkers(trends_panel, id::TrendChart, ChartMarkers());
    ListFlags();
    ShowStatistics();
}

void Refresh() {
    state.shown->SetReference(PickedRow());
    TrendDataChanged(trends_panel, id::TrendChart);
    ShowCharts();
    SetCtrlVal(trends_panel, id::TrendsSource, SourceText().c_str());
    refreshed = Timer();
}

void Show(TrendSet *set) {
    state.shown = set;
    state.charts = {}; // nothing of the rows shown before is taken again
    state.settings.baseline.reset();
    SetCtrlVal(trends_panel, id::TrendsBaseline, 0);
    SetCtrlVal(trends_panel, id::TrendsLive, IsLive());
    SetTrendData(trends_panel, id::TrendChart, set->Data());
    Refresh();
}

namespace {

// While GO runs, the live view follows twice a second, and at its end.
void FollowPolling(const link::LinkNote &note) {
    if (trends_panel <= 0 || !IsLive()) return;
    if (note.event == link::LinkEvent::PollingEnded ||
        (note.event == link::LinkEvent::Measured && Timer() - refreshed >= RefreshInterval))
        Refresh();
}

} // namespace

void TakeRemote() {
    if (state.remote && state.remote->Take() && trends_panel > 0 && IsRemote()) Refresh();
}

int OpenTrends() {
    const bool first = trends_panel <= 0;
    if (panel::OpenWindow(&trends_panel, "trends.uir") < 0) return trends_panel;
    if (first) {
        panel::conn.ObserveLink(FollowPolling);
        Show(&LiveHistory());
    } else if (IsLive()) {
        Refresh();
    }
    return trends_panel;
}

int CBF_ButtonTrends(int, int, int event, void *, int, int) {
    panel::ShowHelpOnRightClick(event, panel::InfoButtonTrends);
    if (event == EventCommit) OpenTrends();
    return 0;
}

int CBF_TrendsPanel(int panel, int event, void *, int, int) {
    return panel::HideOnClose(panel, event);
}

void ResetTrendsWindowState() {
    if (trends_panel > 0) DiscardPanel(trends_panel);
    trends_panel = 0;
    state = {};
    refreshed = 0;
}

namespace {

const rte::StateReset resetTrendsWindowStateRegistration(ResetTrendsWindowState);

} // namespace

} // namespace varnik::trends

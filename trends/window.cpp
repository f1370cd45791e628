// The trends window: which rows it shows and how it follows them.
#include "trends/window.h"

#include "link/events.h"
#include "panel/globals.h"
#include "panel/help.h"
#include "panel/help_texts.h"
#include "panel/ids.h"
#include "panel/windows.h"
#include "rte/panel.h"
#include "rte/state_reset.h"
#include "rte/trend.h"
#include "rte/utility.h"
#include "trends/analysis.h"
#include "trends/ids.h"
#include "trends/live_history.h"
#include "trends/window_state.h"

#include <cmath>

namespace varnik::trends {

using namespace rte;

int trends_panel = 0;
WindowState state;

namespace {

constexpr double RefreshInterval = 0.5; // seconds between two refreshes while GO runs
constexpr int LaneColors[LaneCount] = {0x8000C0, 0xC08000, 0x404040, 0xFF0000, 0x00A000,
                                       0x0000FF, 0x008080, 0x800000, 0x505050};

double refreshed = 0; // Timer reading of the last refresh

bool IsLive() {
    return state.shown == &LiveHistory();
}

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

void ShowGuides() {
    for (int lane = 0; lane < ChannelLanes; ++lane) {
        const std::optional<Baseline> &b = state.baseline;
        SetTrendGuides(trends_panel, id::TrendChart, lane, b ? b->Low(lane) : NAN,
                       b ? b->mean[lane] : NAN, b ? b->High(lane) : NAN);
        SetTrendMarks(trends_panel, id::TrendChart, lane,
                      b ? FirstRun(*state.shown->Data(), lane, *b) : std::vector<int64_t>{});
    }
    SetTrendGuides(trends_panel, id::TrendChart, LaneDistance, NAN, NAN, 100);
    SetTrendGuides(trends_panel, id::TrendChart, LaneIntOffset, -100, 0, 100);
}

std::string SourceText() {
    const rte::TrendData &data = *state.shown->Data();
    if (!IsLive())
        return state.recordingPath + ": " + Grouped(data.Size()) + " readings" +
               state.recordingNote;
    if (data.Size() == 0) return "LIVE: no readings yet. Press GO in the main window.";
    return "LIVE: " + Grouped(data.Size()) + " readings shown by GO since " +
           DateTime(data.Time(data.First())) + " (the last 24 hours are kept)" + LiveSeamText();
}

void SetUpLanes() {
    for (int lane = 0; lane < LaneCount; ++lane)
        SetTrendLane(trends_panel, id::TrendChart, lane, LaneName(lane), LaneColors[lane]);
}

} // namespace

Rows InView() {
    int64_t from = 0, to = 0;
    GetTrendView(trends_panel, id::TrendChart, &from, &to);
    const rte::TrendData &data = *state.shown->Data();
    return {data.RowAt(from), data.RowAt(to + 1)};
}

void ShowStatistics() {
    SetCtrlVal(trends_panel, id::TrendsStats,
               StatisticsText(*state.shown, InView(), state.baseline).c_str());
}

void Refresh() {
    const std::optional<TaughtRow> row = PickedRow();
    state.shown->SetReference(row);
    for (int lane : {LaneDistance, LaneIntOffset})
        SetTrendLaneVisible(trends_panel, id::TrendChart, lane, row.has_value());
    TrendDataChanged(trends_panel, id::TrendChart);
    ShowGuides();
    SetCtrlVal(trends_panel, id::TrendsSource, SourceText().c_str());
    ShowStatistics();
    refreshed = Timer();
}

void Show(TrendSet *set) {
    state.shown = set;
    state.baseline.reset();
    SetCtrlVal(trends_panel, id::TrendsBaseline, 0);
    SetCtrlVal(trends_panel, id::TrendsLive, IsLive());
    SetTrendData(trends_panel, id::TrendChart, set->Data());
    SetUpLanes();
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

int OpenTrends() {
    const bool first = trends_panel <= 0;
    if (panel::OpenWindow(&trends_panel, "trends.uir") < 0) return trends_panel;
    if (first) {
        link::ObserveLink(FollowPolling);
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

const rte::StateReset registered(ResetTrendsWindowState);

} // namespace

} // namespace varnik::trends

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
#include "trends/trends_window.h"

namespace varnik::trends {

using namespace rte;
using namespace spc;

int trends_panel = 0;

namespace {

constexpr double RefreshInterval = 0.5; // seconds between two refreshes while GO runs
constexpr int64_t Day = 24 * 60 * 60 * 1000;

std::unique_ptr<TrendsWindow> window; // made when the window is first opened

// The row picked in the window, as the teach table shows it now.
std::optional<TaughtRow> PickedRow() {
    int row = -1;
    GetCtrlVal(trends_panel, id::TrendsRow, &row);
    if (row < 0) return std::nullopt;
    uint16_t cell[5] = {};
    // The table counts from 1, the control's row from 0: row 0 reads table row 1, and its columns
    // 1 to 5 land in cell[0] to cell[4].
    for (int column = 1; column <= 5; ++column)
        GetTableCellVal(panel::panel, panel::id::TeachTable, MakePoint(column, row + 1),
                        &cell[column - 1]);
    return TaughtRow{row, cell[0], cell[1], cell[2], cell[3], cell[4]};
}

int64_t DayOf(int64_t time) {
    // Rounds down before zero too: -1 gives (-1 - Day + 1) / Day = -1, where plain division would
    // give 0 and merge the days on both sides of zero.
    return (time >= 0 ? time : time - Day + 1) / Day;
}

} // namespace

TrendsWindow::TrendsWindow() : shown_(&LiveHistory()) {}

TrendsWindow &TheWindow() {
    if (!window) window = std::make_unique<TrendsWindow>();
    return *window;
}

bool TrendsWindow::IsLive() const {
    return shown_ == &LiveHistory();
}

bool TrendsWindow::IsRemote() const {
    // The sensor may still be watched while other rows are shown, so having remote_ is not enough.
    return remote_ && shown_ == &remote_->Set();
}

Rows TrendsWindow::InView() const {
    int64_t from = 0, to = 0;
    GetTrendView(trends_panel, id::TrendChart, &from, &to);
    const rte::TrendData &data = *shown_->Data();
    // The end row is exclusive; `to + 1` keeps rows timed at `to` itself in the span.
    return {data.RowAt(from), data.RowAt(to + 1)};
}

// At their starts, or whole days apart so that the times of day meet.
int64_t TrendsWindow::OverlayShift() const {
    const rte::TrendData &shown = *shown_->Data();
    if (!overlay_.set || shown.Size() == 0) return 0;
    const rte::TrendData &overlay = *overlay_.set->Data();
    const int64_t a = shown.Time(shown.First()), b = overlay.Time(overlay.First());
    // Rows shown from day 100 at 10:00 and an overlay from day 97 at 14:00: Starts moves it by 68
    // hours, so that both begin at 10:00; TimeOfDay moves it by 3 days, so that it begins at
    // 14:00, four hours after the rows shown.
    return align_ == Align::Starts ? a - b : (DayOf(a) - DayOf(b)) * Day;
}

Rows TrendsWindow::OverlayInView() const {
    if (!overlay_.set) return {};
    int64_t from = 0, to = 0;
    GetTrendView(trends_panel, id::TrendChart, &from, &to);
    const int64_t shift = OverlayShift();
    const rte::TrendData &data = *overlay_.set->Data();
    // The view is in the time of the rows shown, so the shift is taken off again to find the
    // overlay's own rows.
    return {data.RowAt(from - shift), data.RowAt(to - shift + 1)};
}

void TrendsWindow::ShowStatistics() {
    SetCtrlVal(trends_panel, id::TrendsStats, StatisticsText().c_str());
}

void TrendsWindow::ShowCharts() {
    charts_ = MakeControlCharts(*shown_->Data(), settings_, charts_);
    ChartSettings overlay; // its subgroups alone, to lay over the means shown
    overlay.size = settings_.size;
    overlayCharts_ = overlay_.set
                         ? MakeControlCharts(*overlay_.set->Data(), overlay, overlayCharts_)
                         : ControlCharts{};
    SetTrendLanes(trends_panel, id::TrendChart, ChartLanes());
    SetTrendMarkers(trends_panel, id::TrendChart, ChartMarkers());
    SetCtrlAttribute(trends_panel, id::TrendsSaveBaseline, AttrGreyed, !charts_.HasBaseline());
    ListFlags();
    ShowStatistics();
}

void TrendsWindow::Refresh() {
    shown_->SetReference(PickedRow());
    TrendDataChanged(trends_panel, id::TrendChart);
    ShowCharts();
    const std::string source = SourceText();
    SetCtrlVal(trends_panel, id::TrendsSource, source.c_str());
    // Taken at the end, so the half second runs from when the work was done, however long it took.
    refreshed_ = Timer();
}

void TrendsWindow::Show(TrendSet *set) {
    // The set is not owned here: it must live for as long as it is shown.
    shown_ = set;
    charts_ = {}; // nothing of the rows shown before is taken again
    settings_.baseline.reset();
    // A loaded baseline stays in force when the source changes, so its light stays lit; only the
    // one taken from a span is dropped.
    SetCtrlVal(trends_panel, id::TrendsBaseline, loaded_.has_value());
    SetCtrlVal(trends_panel, id::TrendsLive, IsLive());
    SetTrendData(trends_panel, id::TrendChart, set->Data());
    Refresh();
}

void TrendsWindow::FollowPolling(const link::LinkNote &note) {
    if (!IsLive()) return;
    // At ten readings a second about every fifth one refreshes; the end of polling refreshes
    // regardless, so the last few are not left undrawn.
    if (note.event == link::LinkEvent::PollingEnded ||
        (note.event == link::LinkEvent::Measured && Timer() - refreshed_ >= RefreshInterval))
        Refresh();
}

void TrendsWindow::TakeRemote() {
    // Take() has to run even while other rows are shown, so IsRemote() is asked last: asked first,
    // it would leave the inbox's `posted` set, no further call would be posted and the arrivals
    // would pile up.
    if (remote_ && remote_->Take() && IsRemote()) Refresh();
}

namespace {

void FollowPolling(const link::LinkNote &note) {
    // The observer can outlast the panel; without this check TheWindow() would make a new object
    // with no panel to show it.
    if (trends_panel > 0) TheWindow().FollowPolling(note);
}

} // namespace

int OpenTrends() {
    // Noted before OpenWindow() is handed the variable to fill in.
    const bool first = trends_panel <= 0;
    if (panel::OpenWindow(&trends_panel, "trends.uir") < 0) return trends_panel;
    if (first) {
        panel::conn.ObserveLink(FollowPolling);
        TheWindow().Show(&LiveHistory());
    } else if (TheWindow().IsLive()) {
        TheWindow().Refresh();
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
    // Also ends the watching of a bus sensor, through the destructor of remote_. The next object
    // takes the address of the live history anew.
    window.reset();
}

namespace {

const rte::StateReset resetTrendsWindowStateRegistration(ResetTrendsWindowState);

} // namespace

} // namespace varnik::trends

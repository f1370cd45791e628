// The board window: opening it, the broker it watches, and its controls.
#include "board/window.h"

#include "board/board_state.h"
#include "board/help_texts.h"
#include "board/ids.h"
#include "board/sensor_tile.h"
#include "board/tile_words.h"
#include "bus/board_topics.h"
#include "panel/globals.h"
#include "panel/help.h"
#include "panel/help_texts.h"
#include "panel/windows.h"
#include "rte/panel.h"
#include "rte/popup.h"
#include "rte/settings.h"
#include "rte/state_reset.h"
#include "rte/tiles.h"
#include "trends/help_texts.h"
#include "trends/remote_history.h"
#include "trends/window.h"

namespace varnik::board {

using namespace rte;

int board_panel = 0;
// Shared with RefreshBoard, which fills `sensors` and `baselines` in the order of the tiles. Entry
// i of both must belong to tile i, since a click brings only the tile's index.
BoardState state;

namespace {

constexpr double TickInterval = 0.25; // seconds between two looks at what came
constexpr char UrlSetting[] = "board/url";

void Warn(const std::string &url, const std::string &why) {
    const std::string text = " ATTENTION! \n \n BOARD NOT STARTED \n " + url + " \n " + why;
    MessagePopup(panel::WarningTitle, text.c_str());
}

std::string ShownUrl() {
    std::string url;
    GetCtrlVal(board_panel, id::BoardUrl, &url);
    return url;
}

// Opens TRENDS on the sensor of the tile at `index`, with the limits of the
// baseline it published; without one, the window keeps no other sensor's.
void OpenTrendsOn(int index) {
    // The watcher is tested apart from the index because StopBoard, or a start that failed, drops
    // it while the lists keep their entries. Its URL is needed to build the sensor's own.
    if (index < 0 || index >= int(state.sensors.size()) || !state.watcher) return;
    const size_t i = size_t(index);
    if (!trends::OpenRemote(bus::SensorUrl(state.watcher->Url(), state.sensors[i]))) return;
    // Reached only once TRENDS has opened on the sensor, so a failed opening leaves the limits
    // there as they were.
    if (const auto &baseline = state.baselines[i])
        trends::ApplyBaselineText(baseline->text, Printable(baseline->file));
    else
        trends::DropBaseline();
}

// The rules take up the last three lines of a tile, so every line from RulesLine on gets their
// help. Any other number, such as the -1 for no line, gets the help on the tiles as a whole.
const char *LineHelp(int line) {
    switch (line) {
    case NameLine: return InfoBoardName;
    case StateLine:
    case DetailLine: return InfoBoardState;
    case IdentLine: return InfoBoardIdent;
    case ValuesLine: return InfoBoardValues;
    case SharesLine: return InfoBoardShares;
    default: return line >= RulesLine ? InfoBoardRules : InfoBoardTiles;
    }
}

} // namespace

int OpenBoard() {
    const bool first = board_panel <= 0;
    if (panel::OpenWindow(&board_panel, "board.uir") < 0) return board_panel;
    // Done once for each panel: a second timer is not installed, and reopening the window does not
    // overwrite a URL the operator has typed with the saved one.
    if (first) {
        InstallPanelTimer(board_panel, TickInterval, RefreshBoard);
        SetCtrlVal(board_panel, id::BoardUrl, LoadSetting(UrlSetting).c_str());
        RefreshBoard();
    }
    return board_panel;
}

bool WatchBoard(const std::string &url) {
    if (OpenBoard() < 0) return false;
    SetCtrlVal(board_panel, id::BoardUrl, url.c_str());
    // The access is resolved in a local variable, so a refused URL returns before the running
    // watch is touched.
    bus::BusAccess access = trends::RemoteAccess();
    std::string why;
    if (!bus::ResolveBoardAccess(url, &access, &why)) {
        Warn(url, why);
        return false;
    }
    // The watch before goes first: both would take the same client id.
    state.watcher = std::make_unique<bus::PlantWatcher>(access);
    // Must stay after the assignment, which has destroyed the previous watcher by now. If the
    // start fails, neither watch is left, and RefreshBoard puts the hint to enter a broker in the
    // source line.
    if (!state.watcher->Start(&why)) {
        state.watcher.reset();
        Warn(url, why);
        RefreshBoard();
        return false;
    }
    // The URL is saved only after a successful start, so a mistyped one does not replace the last
    // that worked.
    state.url = url;
    SaveSetting(UrlSetting, url);
    // Forces a drawing at once. The new plant's version may happen to equal the one last shown,
    // and then only the time counts: at 0.4 s on the timer, 0.4 - (-1) is 1.4, past WholeRefresh.
    state.drawn = -1;
    RefreshBoard();
    return true;
}

void StopBoard() {
    state.watcher.reset();
}

int CBF_BoardPanel(int panel, int event, void *, int, int) {
    return panel::HideOnClose(panel, event);
}

int CBF_BoardUrl(int, int, int event, void *, int, int) {
    panel::ShowHelpOnRightClick(event, InfoBoardUrl);
    if (event == EventCommit) WatchBoard(ShownUrl());
    return 0;
}

int CBF_BoardWatch(int, int, int event, void *, int, int) {
    panel::ShowHelpOnRightClick(event, InfoBoardWatch);
    if (event == EventCommit) WatchBoard(ShownUrl());
    return 0;
}

int CBF_BoardMain(int, int, int event, void *, int, int) {
    panel::ShowHelpOnRightClick(event, trends::InfoTrendsMain);
    if (event == EventCommit) DisplayPanel(panel::panel);
    return 0;
}

int CBF_BoardSource(int, int, int event, void *, int, int) {
    panel::ShowHelpOnRightClick(event, InfoBoardSource);
    return 0;
}

int CBF_BoardTiles(int panel, int control, int event, void *, int eventData1, int eventData2) {
    if (event == EventCommit) OpenTrendsOn(eventData1);
    // The event data change their meaning with the event: on a commit eventData1 is the tile's
    // index, on a right click both give the place of the click, and GetTileAt takes the second one
    // first.
    if (event != EventRightClick) return 0;
    int index = -1, line = -1;
    GetTileAt(panel, control, eventData2, eventData1, &index, &line);
    // A negative index means that no tile was hit, so the line is set aside and the general help
    // shown.
    MessagePopup(panel::HelpTitle, LineHelp(index < 0 ? -1 : line));
    return 0;
}

// The board of the broker watched last, or the window waiting for one.
int CBF_TrendsBoard(int, int, int event, void *, int, int) {
    panel::ShowHelpOnRightClick(event, InfoTrendsBoard);
    // With a watch already running, the button only brings the window up and does not connect
    // again.
    if (event != EventCommit || OpenBoard() < 0 || state.watcher) return 0;
    if (const std::string url = ShownUrl(); !url.empty()) WatchBoard(url);
    return 0;
}

void ResetBoardWindowState() {
    // The panel is discarded while its handle is still known. The zero then makes the next
    // OpenBoard a first one, with timer and saved URL, and clearing the state destroys the
    // watcher.
    if (board_panel > 0) DiscardPanel(board_panel);
    board_panel = 0;
    state = {};
}

namespace {

const rte::StateReset registered(ResetBoardWindowState);

} // namespace

} // namespace varnik::board

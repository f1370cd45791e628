#include "app/startup.h"
#include "panel/connection.h"
#include "panel/globals.h"

#include "app/branding.h"
#include "app/command_line.h"
#include "app/routing.h"
#include "board/window.h"
#include "check/live_counts.h"
#include "check/window.h"
#include "command/borrow.h"
#include "command/observers.h"
#include "panel/help_texts.h"
#include "panel/ids.h"
#include "panel/windows.h"
#include "rte/command_line.h"
#include "rte/panel.h"
#include "rte/serial.h"
#include "rte/utility.h"
#include "teach/cell_notes.h"
#include "teach/table_undo.h"
#include "teach/teach_in.h"
#include "teach/teach_table.h"
#include "trends/events.h"
#include "trends/live_history.h"
#include "trends/remote_history.h"
#include "trends/window.h"
#include "view/groups.h"
#include "view/live_display.h"
#include "view/panel_changes.h"
#include "view/panel_transfer.h"
#include "view/source_view.h"
#include "view/transfer_line.h"

#include <string>
#include <vector>

namespace varnik::app {

using namespace rte;
namespace id = panel::id;

namespace {

// Ctrl+Z and Ctrl+Shift+Z: the check window follows the table.
void UndoStep() {
    teach::UndoTableStep();
    check::FollowTable();
}

void RedoStep() {
    teach::RedoTableStep();
    check::FollowTable();
}

// The port --port names, or port 1; a device path stands for port 1.
void ChoosePort(const std::string &port) {
    uint16_t &com = panel::conn.com;
    com = static_cast<uint16_t>(PortNumber(port));
    if (com == 0) {
        com = 1;
        MapComPort(com, port);
    }
    SetCtrlVal(panel::panel, id::EditConnect, com);
}

// The recording and the board the command line names.
void OpenWindows(const StartOptions &options) {
    if (!options.trendsFiles.empty()) trends::OpenRecordings(options.trendsFiles);
    if (options.board) board::WatchBoard(*options.board);
}

// The sensor is read before the panel is shown, with the windows beside it.
void Connect(const StartOptions &options) {
    if (options.port) ChoosePort(*options.port);
    command::ConnectPort(panel::conn.com);
    DisplayPanel(panel::panel);
    OpenWindows(options);
}

// A recording or the board needs no sensor: their windows open alone and no
// port is opened until the operator shows the panel and chooses one.
void OpenWindowsAlone(const StartOptions &options) {
    view::GreyLiveDisplays(true); // no sensor has measured anything
    SetCtrlVal(panel::panel, id::DispStatus, panel::StatusNotConnected);
    SetCtrlAttribute(panel::panel, id::DispStatus, AttrTooltipText, panel::TipNotConnected);
    OpenWindows(options);
    if (trends::trends_panel <= 0 && board::board_panel <= 0)
        DisplayPanel(panel::panel); // a window to work in
}

} // namespace

int WinMain(int argc, char **argv) {
    if (AnsweredAtOnce(argc, argv)) return 0;
    if (InitCVIRTEEx(argc, argv) == 0) return -1;
    StartOptions options;
    if (std::string error; !ReadStartOptions(argc, argv, &options, &error)) {
        CloseCVIRTE();
        return rte::RefuseCommandLine("varnik-scope", error, Usage);
    }
    RegisterRouting();
    panel::panel = LoadPanel(0, "VARNIKV10.uir", 1);
    if (panel::panel < 0) {
        panel::TellMissingPanelFile("VARNIKV10.uir");
        CloseCVIRTE();
        return -1;
    }
    GetProjectDir(&panel::proj_dir);
    InitVars();
    trends::KeepLiveHistory();
    teach::ObserveTeachIn(&trends::MarkTeachIn);
    check::KeepLiveCounts();
    trends::SetRemoteAccess(options.busAccess);
    if ((!options.trendsFiles.empty() || options.board) && !options.port)
        OpenWindowsAlone(options);
    else
        Connect(options);
    RunUserInterface();
    board::StopBoard();
    trends::StopWatching();
    panel::conn.StopRecording();
    panel::conn.ClosePort();
    command::ReturnBorrowed();
    DiscardPanel(panel::panel);
    CloseCVIRTE();
    return 0;
}

void InitVars() {
    panel::conn.InitLinkVars();
    panel::conn.com = 1;
    panel::conn.target = link::RAM;
    panel::conn.poll = 0;
    for (int i = 0; i < 4096; ++i) {
        panel::xramp[i] = static_cast<uint16_t>(i);
        panel::yramp[i] = static_cast<uint16_t>(4095 - i);
    }
    SetCtrlVal(panel::panel, id::DispStatus, "InitVars");
    SetCtrlAttribute(panel::panel, id::GraphData2, AttrZPlanePosition, 100);
    SetCtrlVal(panel::panel, id::ParaVisible, 1);
    view::ParaVis();
    view::DispVis();
    ShowLogo(12);
    view::GetPanelValues();
    SetTableCellCheck(panel::panel, id::TeachTable, teach::TeachCellNote);
    view::RememberPanelValues();
    InstallPanelKey(panel::panel, "Ctrl+Z", UndoStep);
    InstallPanelKey(panel::panel, "Ctrl+Shift+Z", RedoStep);
    command::FollowLink();
}

// Closing asks before it loses changes; a commit on any control may have
// changed what the panel holds against what was last read, sent or saved,
// and the teach table, MAXCOL-No. or EVALMODE that the check window shows.
int CBF_P(int, int event, void *, int, int) {
    if (event == EventCommit) {
        view::ShowChangesMark();
        check::FollowTable();
    }
    if (event == EventClose && view::ConfirmLosingChanges(panel::InfoCloseUnsent, "Close")) {
        panel::conn.StopPolling();
        QuitUserInterface(0);
    }
    return 0;
}

} // namespace varnik::app

#include "app/startup.h"
#include "panel/globals.h"

#include "app/branding.h"
#include "app/routing.h"
#include "check/live_counts.h"
#include "check/window.h"
#include "link/exchange.h"
#include "link/image.h"
#include "link/polling.h"
#include "link/recording.h"
#include "link/transactions.h"
#include "panel/help_texts.h"
#include "panel/ids.h"
#include "panel/windows.h"
#include "rte/build_info.h"
#include "rte/panel.h"
#include "rte/serial.h"
#include "rte/utility.h"
#include "teach/cell_notes.h"
#include "teach/table_undo.h"
#include "teach/teach_in.h"
#include "teach/teach_table.h"
#include "trends/events.h"
#include "trends/live_history.h"
#include "trends/window.h"
#include "view/groups.h"
#include "view/panel_changes.h"
#include "view/panel_transfer.h"
#include "view/source_view.h"
#include "view/transfer_line.h"

#include <cstdio>
#include <filesystem>
#include <string_view>
#include <vector>

namespace varnik::app {

using namespace rte;
namespace id = panel::id;

namespace {

const char Usage[] = "usage: varnik-scope [--trends FILE.csv ...]\n"
                     "       varnik-scope -h | --help | --version\n";

const char Help[] =
    "\n"
    "Operates a VARNIK RGB colour sensor on a serial port: its identification,\n"
    "its parameters in RAM, EEPROM or a file, live measurements, the colour\n"
    "teach table and the drift over hours. Port n is the device in VARNIK_COM<n>,\n"
    "else in the line COM<n>=<device> of $XDG_CONFIG_HOME/varnik-scope/ports.conf,\n"
    "else /dev/ttyS<n-1>. See varnik-scope(1).\n"
    "\n"
    "Options:\n"
    "  --trends FILE.csv ...  open the trends window with a recording of REC;\n"
    "                         several files (or a folder) of one sensor open as one\n"
    "  -h, --help             print this text\n"
    "  --version              print the version\n";

// --help and --version, answered before any window; true when one was.
bool AnsweredAtOnce(int argc, char **argv) {
    if (argc != 2) return false;
    const std::string_view option = argv[1];
    if (option == "--help" || option == "-h")
        std::printf("%s%s", Usage, Help);
    else if (option == "--version")
        std::printf("varnik-scope %s\n", VARNIK_VERSION);
    else
        return false;
    return true;
}

// The recording that `--trends FILE.csv ...` names, the only option that
// opens the window (the layer has taken its own). Anything else, and each
// file that is not there, is told in one line and left aside.
std::vector<std::string> TrendsFiles(int argc, char **argv) {
    if (argc < 2) return {};
    const std::string_view option = argv[1];
    if (option != "--trends")
        std::fprintf(
            stderr,
            "varnik-scope: unknown option %s (usage: varnik-scope [--trends FILE.csv ...])\n",
            argv[1]);
    else if (argc < 3)
        std::fprintf(stderr,
                     "varnik-scope: --trends needs a file: varnik-scope --trends FILE.csv\n");
    std::vector<std::string> files;
    for (int i = 2; option == "--trends" && i < argc; ++i) {
        std::error_code error;
        if (std::filesystem::exists(argv[i], error))
            files.emplace_back(argv[i]);
        else
            std::fprintf(stderr, "varnik-scope: --trends %s: no such file\n", argv[i]);
    }
    return files;
}

// Ctrl+Z and Ctrl+Shift+Z: the check window follows the table.
void UndoStep() {
    teach::UndoTableStep();
    check::FollowTable();
}

void RedoStep() {
    teach::RedoTableStep();
    check::FollowTable();
}

} // namespace

int WinMain(int argc, char **argv) {
    if (AnsweredAtOnce(argc, argv)) return 0;
    if (InitCVIRTEEx(argc, argv) == 0) return -1;
    const std::vector<std::string> trendsFiles = TrendsFiles(argc, argv);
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
    link::InitRS232(link::com);
    DisplayPanel(panel::panel);
    if (!trendsFiles.empty()) trends::OpenRecordings(trendsFiles);
    RunUserInterface();
    link::StopRecording();
    CloseCom(link::com); // at exit a port that never opened has nothing to close
    DiscardPanel(panel::panel);
    CloseCVIRTE();
    return 0;
}

void InitVars() {
    link::InitLinkVars();
    link::com = 1;
    link::target = link::RAM;
    link::poll = 0;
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
}

// Closing asks before it loses changes; a commit on any control may have
// changed what the panel holds against what was last read, sent or saved,
// and the teach table, MAXCOL-No. or EVALMODE that the check window shows.
int CBF_P(int, int event, void *, int, int) {
    if (event == EventCommit) {
        view::ShowChangesMark();
        check::FollowTable();
    }
    if (event == EventClose && view::ConfirmLosingChanges()) {
        link::StopPolling();
        QuitUserInterface(0);
    }
    return 0;
}

} // namespace varnik::app

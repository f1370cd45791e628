// Every callback name that the panel file uses, bound to its routine.
#include "app/routing.h"

#include "app/startup.h"
#include "board/window.h"
#include "check/window.h"
#include "command/buttons.h"
#include "compare/window.h"
#include "panel/help.h"
#include "rte/panel.h"
#include "teach/auto_adjust.h"
#include "teach/circles.h"
#include "teach/teach_in.h"
#include "trends/window.h"
#include "view/eval_modes.h"
#include "view/groups.h"
#include "view/source_view.h"

namespace varnik::app {

namespace {

// Builds the entry for a control's callback: the name as a string, the routine in the second place
// and null in the third. CONTROL(command, CBF_ButtonSend) becomes "CBF_ButtonSend",
// &command::CBF_ButtonSend, nullptr; the namespace does not enter the string. Text and routine
// thus cannot drift apart, and a name that has no such routine does not compile. Renaming a
// routine changes the string too, so the name in the panel file has to change with it.
#define CONTROL(ns, name)                                                                          \
    rte::CallbackEntry {                                                                           \
#name, &ns::name, nullptr                                                                  \
    }

// Callbacks of whole panels, such as CBF_P, are written out in full, because their routine belongs
// in the third place and the second stays null. They take no control argument, as the signature of
// CBF_P shows, so CONTROL does not fit them. The namespace tells where a routine lives, not which
// window uses it: CBF_TrendsBoard is listed with the trends window but belongs to board. A new
// callback in the panel file needs a row here, and its header among the includes. The table is
// constant and has static storage, so its entries and strings last as long as the program.
const rte::CallbackEntry routing[] = {
    rte::CallbackEntry{"CBF_P", nullptr, &CBF_P},
    CONTROL(command, CBF_EditConnect),
    CONTROL(command, CBF_ButtonSend),
    CONTROL(command, CBF_ButtonGet),
    CONTROL(command, CBF_ButtonGo),
    CONTROL(command, CBF_ButtonStop),
    CONTROL(command, CBF_SelectRAM),
    CONTROL(command, CBF_SelectEEPROM),
    CONTROL(command, CBF_SelectFILE),
    CONTROL(view, CBF_ParaVisible),
    CONTROL(view, CBF_SelectSource),
    CONTROL(view, CBF_Evalmode),
    CONTROL(teach, CBF_ButtonResetTable),
    CONTROL(teach, CBF_ButtonTeachDataTo),
    CONTROL(teach, CBF_ButtonApplyFromAll),
    CONTROL(teach, CBF_ButtonZoom),
    CONTROL(teach, CBF_AutoAdjust),
    CONTROL(teach, CBF_GraphData2),
    CONTROL(view, CBF_EditMaxcolNo),
    CONTROL(view, CBF_EditOutmode),
    CONTROL(view, CBF_EditPmod),
    CONTROL(panel, CBF_EditAverage),
    CONTROL(panel, CBF_EditTrigger),
    CONTROL(panel, CBF_EditIntlim),
    CONTROL(panel, CBF_EditHold),
    CONTROL(panel, CBF_EditNo),
    CONTROL(panel, CBF_RadioInc),
    CONTROL(panel, CBF_DispX),
    CONTROL(panel, CBF_DispY),
    CONTROL(panel, CBF_DispINT),
    CONTROL(panel, CBF_DispRAW),
    CONTROL(panel, CBF_DispCOL),
    CONTROL(panel, CBF_DispRED),
    CONTROL(panel, CBF_DispGREEN),
    CONTROL(panel, CBF_DispBLUE),
    CONTROL(panel, CBF_DispStatus),
    CONTROL(view, CBF_GraphRaw1),
    CONTROL(view, CBF_GraphData1),
    CONTROL(panel, CBF_SlidePower),
    CONTROL(teach, CBF_TeachTable),
    CONTROL(command, CBF_ButtonRecord),
    CONTROL(panel, CBF_DispTransfer),
    CONTROL(panel, CBF_DispMemories),
    CONTROL(trends, CBF_ButtonTrends),
    CONTROL(panel, CBF_EditSamples),
    CONTROL(command, CBF_KeepGoing),
    // The trends window.
    rte::CallbackEntry{"CBF_TrendsPanel", nullptr, &trends::CBF_TrendsPanel},
    CONTROL(trends, CBF_TrendsLive),
    CONTROL(trends, CBF_TrendsOpen),
    CONTROL(trends, CBF_TrendsMain),
    CONTROL(trends, CBF_TrendsAll),
    CONTROL(trends, CBF_TrendsBaseline),
    CONTROL(trends, CBF_TrendsSaveBaseline),
    CONTROL(trends, CBF_TrendsLoadBaseline),
    CONTROL(trends, CBF_TrendsRow),
    CONTROL(trends, CBF_TrendsExportPng),
    CONTROL(trends, CBF_TrendsExportCsv),
    CONTROL(trends, CBF_TrendsPngSize),
    CONTROL(trends, CBF_TrendChart),
    CONTROL(trends, CBF_TrendsSource),
    CONTROL(trends, CBF_TrendsStats),
    CONTROL(trends, CBF_TrendsOverlay),
    CONTROL(trends, CBF_TrendsAlign),
    CONTROL(trends, CBF_TrendsSubgroup),
    CONTROL(trends, CBF_TrendsRule),
    CONTROL(trends, CBF_TrendsEwma),
    CONTROL(trends, CBF_TrendsLanes),
    CONTROL(trends, CBF_TrendsFlags),
    CONTROL(board, CBF_TrendsBoard),
    // The board window.
    rte::CallbackEntry{"CBF_BoardPanel", nullptr, &board::CBF_BoardPanel},
    CONTROL(board, CBF_BoardUrl),
    CONTROL(board, CBF_BoardWatch),
    CONTROL(board, CBF_BoardMain),
    CONTROL(board, CBF_BoardSource),
    CONTROL(board, CBF_BoardTiles),
    // The check window.
    CONTROL(check, CBF_ButtonCheck),
    rte::CallbackEntry{"CBF_CheckPanel", nullptr, &check::CBF_CheckPanel},
    CONTROL(check, CBF_CheckLines),
    CONTROL(check, CBF_CheckReset),
    CONTROL(check, CBF_CheckCounts),
    CONTROL(compare, CBF_ButtonCompare),
    // The compare window.
    rte::CallbackEntry{"CBF_ComparePanel", nullptr, &compare::CBF_ComparePanel},
    CONTROL(compare, CBF_CompareSource),
    CONTROL(compare, CBF_CompareName),
    CONTROL(compare, CBF_CompareRun),
    CONTROL(compare, CBF_CompareCopy),
    CONTROL(compare, CBF_CompareSave),
    CONTROL(compare, CBF_CompareResult),
    CONTROL(compare, CBF_CompareList),
};

#undef CONTROL

} // namespace

// WinMain calls this before LoadPanel, so the names are already known when the panel file that
// refers to them is loaded. Keep that order when changing the start-up.
void RegisterRouting() {
    // No count is kept beside the table and it has no end marker, so a new row needs no other
    // change here.
    rte::RegisterCallbacks(routing);
}

} // namespace varnik::app

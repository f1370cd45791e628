// Every callback name that the panel file uses, bound to its routine.
#include "app/routing.h"

#include "app/help.h"
#include "app/rte/panel.h"
#include "app/startup.h"
#include "link/polling.h"
#include "link/transactions.h"
#include "teach/auto_adjust.h"
#include "teach/circles.h"
#include "teach/teach_in.h"
#include "view/eval_modes.h"
#include "view/groups.h"
#include "view/source_view.h"

namespace varnik::app {

namespace {

#define CONTROL(ns, name)                                                                          \
    rte::CallbackEntry {                                                                           \
#name, &ns::name, nullptr                                                                  \
    }

const rte::CallbackEntry routing[] = {
    rte::CallbackEntry{"CBF_P", nullptr, &CBF_P},
    CONTROL(link, CBF_EditConnect),
    CONTROL(link, CBF_ButtonSend),
    CONTROL(link, CBF_ButtonGet),
    CONTROL(link, CBF_ButtonGo),
    CONTROL(link, CBF_ButtonStop),
    CONTROL(link, CBF_SelectRAM),
    CONTROL(link, CBF_SelectEEPROM),
    CONTROL(link, CBF_SelectFILE),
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
    CONTROL(app, CBF_EditAverage),
    CONTROL(app, CBF_EditTrigger),
    CONTROL(app, CBF_EditIntlim),
    CONTROL(app, CBF_EditHold),
    CONTROL(app, CBF_EditNo),
    CONTROL(app, CBF_RadioInc),
    CONTROL(app, CBF_DispX),
    CONTROL(app, CBF_DispY),
    CONTROL(app, CBF_DispINT),
    CONTROL(app, CBF_DispRAW),
    CONTROL(app, CBF_DispCOL),
    CONTROL(app, CBF_DispRED),
    CONTROL(app, CBF_DispGREEN),
    CONTROL(app, CBF_DispBLUE),
    CONTROL(app, CBF_DispStatus),
    CONTROL(view, CBF_GraphRaw1),
    CONTROL(view, CBF_GraphData1),
    CONTROL(app, CBF_SlidePower),
};

#undef CONTROL

} // namespace

void RegisterRouting() {
    rte::RegisterCallbacks(routing);
}

} // namespace varnik::app

#include "app/startup.h"

#include "app/branding.h"
#include "app/panel_ids.h"
#include "app/routing.h"
#include "app/rte/panel.h"
#include "app/rte/serial.h"
#include "app/rte/utility.h"
#include "link/image.h"
#include "link/polling.h"
#include "link/transactions.h"
#include "view/groups.h"
#include "view/panel_transfer.h"
#include "view/source_view.h"

namespace varnik::app {

using namespace rte;

int panel;
std::string proj_dir;
uint16_t xramp[4096];
uint16_t yramp[4096];

int WinMain(int argc, char **argv) {
    if (InitCVIRTEEx(argc, argv) == 0) return -1;
    RegisterRouting();
    panel = LoadPanel(0, "VARNIKV10.uir", 1);
    if (panel < 0) {
        CloseCVIRTE();
        return -1;
    }
    GetProjectDir(&proj_dir);
    InitVars();
    link::InitRS232(link::com);
    DisplayPanel(panel);
    RunUserInterface();
    CloseCom(link::com);
    DiscardPanel(panel);
    CloseCVIRTE();
    return 0;
}

void InitVars() {
    link::anzpara = 90;
    link::anzdata = 7;
    link::com = 1;
    link::sync = 85;
    link::order = 1;
    link::target = link::RAM;
    link::poll = 0;
    link::transbeg = Timer();
    link::waitdel = 0.1;
    for (int i = 0; i < 4096; ++i) {
        xramp[i] = static_cast<uint16_t>(i);
        yramp[i] = static_cast<uint16_t>(4095 - i);
    }
    SetCtrlVal(panel, id::DispStatus, "InitVars");
    SetCtrlAttribute(panel, id::GraphData2, AttrZPlanePosition, 100);
    SetCtrlVal(panel, id::ParaVisible, 1);
    view::ParaVis();
    view::DispVis();
    ShowLogo(12);
    view::GetPanelValues();
}

int CBF_P(int, int event, void *, int, int) {
    if (event == EventClose) {
        link::poll = 0;
        QuitUserInterface(0);
    }
    return 0;
}

void ResetState() {
    panel = 0;
    proj_dir.clear();
    std::fill(std::begin(xramp), std::end(xramp), 0);
    std::fill(std::begin(yramp), std::end(yramp), 0);
}

} // namespace varnik::app

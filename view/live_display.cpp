#include "view/live_display.h"

#include "panel/connection.h"
#include "panel/globals.h"
#include "panel/ids.h"
#include "rte/graph.h"
#include "rte/panel.h"
#include "rte/state_reset.h"
#include "view/source_view.h"

#include <algorithm>
#include <cstring>

namespace varnik::view {

using namespace rte;
namespace id = panel::id;

double alldata[HistorySamples * HistoryChannels];

namespace {

constexpr int liveDisplays[] = {id::DispRED,   id::DispGREEN, id::DispBLUE, id::DispX,
                                id::DispY,     id::DispINT,   id::DispCOL,  id::DispRAW,
                                id::GraphRaw1, id::GraphData1};
bool greyedNow = false; // whether the live displays are greyed

constexpr int HistoryValues = HistorySamples * HistoryChannels;
constexpr int NewestSample = HistoryValues - HistoryChannels;
constexpr int IntensityFull = 4095;
constexpr int StripPointsPerScreen = HistorySamples + 1;

// Kept in a full int: a limit never wraps around 16 bits.
struct LimitPair {
    int upper;
    int lower;
};

uint16_t TableCell(int column, int row) {
    uint16_t value = 0;
    GetTableCellVal(panel::panel, id::TeachTable, MakePoint(column, row), &value);
    return value;
}

void ShowValues() {
    SetCtrlVal(panel::panel, id::DispRED, panel::conn.dataR);
    SetCtrlVal(panel::panel, id::DispGREEN, panel::conn.dataG);
    SetCtrlVal(panel::panel, id::DispBLUE, panel::conn.dataB);
    SetCtrlVal(panel::panel, id::DispX, panel::conn.dataX);
    SetCtrlVal(panel::panel, id::DispY, panel::conn.dataY);
    SetCtrlVal(panel::panel, id::DispINT, panel::conn.dataINT);
    SetCtrlVal(panel::panel, id::DispCOL, panel::conn.dataCOL);
}

// The intensity band INT +- ITO of the selected teach row, within 0 to 4095.
LimitPair IntensityBand() {
    uint16_t no = 0;
    GetCtrlVal(panel::panel, id::EditNo, &no);
    const int intensity = TableCell(4, no + 1);
    const int tolerance = TableCell(5, no + 1);
    return {std::min(intensity + tolerance, IntensityFull), std::max(intensity - tolerance, 0)};
}

// Row 1, columns 1 and 2 as they stand: UL and LL in the contrast modes.
LimitPair FirstRowLimits() {
    return {TableCell(1, 1), TableCell(2, 1)};
}

// Drops the oldest sample and appends the newest at the end.
void PushSample(LimitPair limits) {
    std::memmove(alldata, alldata + HistoryChannels, NewestSample * sizeof(double));
    double *sample = alldata + NewestSample;
    sample[0] = panel::conn.dataR;
    sample[1] = panel::conn.dataG;
    sample[2] = panel::conn.dataB;
    sample[3] = panel::conn.dataINT;
    sample[4] = panel::conn.dataCOL;
    sample[5] = limits.upper;
    sample[6] = limits.lower;
}

} // namespace

void SetPanelData() {
    ShowValues();
    ShowSingleChannel();
    PushSample(source == IntensitySource ? IntensityBand() : FirstRowLimits());
}

// DispRAW shows the raw channel of sources 2, 3 and 4 and keeps its value otherwise.
void ShowSingleChannel() {
    switch (source) {
    case RedSource: SetCtrlVal(panel::panel, id::DispRAW, panel::conn.dataR); break;
    case GreenSource: SetCtrlVal(panel::panel, id::DispRAW, panel::conn.dataG); break;
    case BlueSource: SetCtrlVal(panel::panel, id::DispRAW, panel::conn.dataB); break;
    default: break;
    }
}

void GreyLiveDisplays(bool greyed) {
    if (greyed == greyedNow) return; // a good cycle costs nothing here
    greyedNow = greyed;
    for (int control : liveDisplays)
        SetCtrlAttribute(panel::panel, control, AttrGreyed, greyed);
}

void ShowGraph() {
    if (source == PlaneSource) {
        SetGraphCursor(panel::panel, id::GraphData1, 1, panel::conn.dataX, panel::conn.dataY);
        return;
    }
    SetCtrlAttribute(panel::panel, id::GraphRaw1, AttrPointsPerScreen, StripPointsPerScreen);
    PlotStripChart(panel::panel, id::GraphRaw1, alldata, HistoryValues, 0, 0);
}

namespace {

void ResetLiveDisplayState() {
    std::fill(std::begin(alldata), std::end(alldata), 0.0);
    greyedNow = false;
}

const rte::StateReset resetLiveDisplayStateRegistration(ResetLiveDisplayState);

} // namespace

} // namespace varnik::view

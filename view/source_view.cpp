#include "view/source_view.h"

#include "panel/connection.h"
#include "panel/globals.h"
#include "panel/help.h"
#include "panel/help_texts.h"
#include "panel/ids.h"
#include "rte/graph.h"
#include "rte/panel.h"
#include "rte/stacking.h"
#include "rte/state_reset.h"
#include "view/live_display.h"
#include "view/panel_transfer.h"

namespace varnik::view {

using namespace rte;
namespace id = panel::id;

uint16_t source;

namespace {

constexpr uint16_t LastSource = ColourNumberSource;
constexpr double ColourNumberBottom = -0.5; // keeps the line of C-No 0 off the frame
constexpr double ColourNumberTop = 15.0;
constexpr int ChannelTraces = 5;
constexpr int UpperLimitTrace = 6;
constexpr int LowerLimitTrace = 7;

constexpr int valueDisplays[] = {id::DispX,   id::DecoX,   id::DispY,   id::DecoY,
                                 id::DispINT, id::DecoINT, id::DispCOL, id::DecoCOL};

// What a strip chart source shows: its channel traces (bit t - 1 for trace t)
// and, for the single-channel sources 2 to 4, the colours of DispRAW.
struct ChartView {
    unsigned traces;
    int rawBackground;
    int rawText;
};

constexpr ChartView chartViews[LastSource + 1] = {
    {0, 0, 0},                     // 0: X/Y plane, no chart
    {0b00111, 0, 0},               // 1: RED, GREEN, BLUE
    {0b00001, 0xFF0000, 0xFFFFFF}, // 2: RED
    {0b00010, 0x00FF00, 0x000000}, // 3: GREEN, with black text to stay legible
    {0b00100, 0x0000FF, 0xFFFFFF}, // 4: BLUE
    {0b01000, 0, 0},               // 5: INT
    {0b10000, 0, 0},               // 6: C-No
};

bool IsSingleChannel() {
    return source >= RedSource && source <= BlueSource;
}

void SetVisible(int control, int visible) {
    SetCtrlAttribute(panel::panel, control, AttrVisible, visible);
}

void SetValueDisplaysVisible(int visible) {
    for (int control : valueDisplays)
        SetVisible(control, visible);
}

void SetRawDisplayVisible(int visible) {
    SetVisible(id::DispRAW, visible);
    SetVisible(id::DecoRAW, visible);
}

void SetTraceVisible(int trace, int visible) {
    SetTraceAttribute(panel::panel, id::GraphRaw1, trace, AttrTraceVisible, visible);
}

// The limit lines are the intensity band of INT; for a single channel they
// are shown only in that channel's own contrast mode, where row 1 holds the
// channel's UL and LL. The contrast modes are numbered as their channels'
// sources.
bool LimitsShown() {
    static_assert(int{link::ContrastR} == int{RedSource} &&
                  int{link::ContrastB} == int{BlueSource});
    return source == IntensitySource || (IsSingleChannel() && panel::conn.evalmode == source);
}

void ShowColourPlane() {
    SetRawDisplayVisible(0);
    SetVisible(id::GraphRaw1, 0);
    SetVisible(id::GraphData1, 1);
    SetValueDisplaysVisible(1);
}

void ShowChartWithValues() {
    SetRawDisplayVisible(0);
    SetVisible(id::GraphData1, 0);
    SetVisible(id::GraphRaw1, 1);
    SetValueDisplaysVisible(1);
}

void ShowChartWithSingleChannel(const ChartView &view) {
    SetValueDisplaysVisible(0);
    SetVisible(id::GraphData1, 0);
    SetCtrlAttribute(panel::panel, id::DispRAW, AttrTextBgColor, view.rawBackground);
    SetCtrlAttribute(panel::panel, id::DispRAW, AttrTextColor, view.rawText);
    SetRawDisplayVisible(1);
    SetVisible(id::GraphRaw1, 1);
}

// The colour numbers 0 to 14 get a scale of their own, with "no colour" (255)
// in a band at the top; every other chart shows 0 to 4095.
void ScaleChart() {
    const bool colourNumbers = source == ColourNumberSource;
    SetAxisScalingMode(panel::panel, id::GraphRaw1, YAxis, ScaleManual,
                       colourNumbers ? ColourNumberBottom : 0.0,
                       colourNumbers ? ColourNumberTop : 4095.0);
    SetCtrlAttribute(panel::panel, id::GraphRaw1, AttrTopBandLabel, colourNumbers ? "none" : "");
}

void ShowTraces(const ChartView &view) {
    for (int trace = 1; trace <= ChannelTraces; ++trace)
        SetTraceVisible(trace, (view.traces >> (trace - 1)) & 1U);
    const int limits = LimitsShown();
    SetTraceVisible(UpperLimitTrace, limits);
    SetTraceVisible(LowerLimitTrace, limits);
}

} // namespace

void DispVis() {
    GetCtrlVal(panel::panel, id::SelectSource, &source);
    GetPanelValue(id::Evalmode);
    if (source > LastSource) return;
    rte::SendToBack(panel::panel, id::GraphData2); // the zoom graph would hide the view chosen now
    if (source == PlaneSource) {
        ShowColourPlane();
        return;
    }
    const ChartView &view = chartViews[source];
    if (IsSingleChannel()) {
        ShowChartWithSingleChannel(view);
        ShowSingleChannel(); // also while polling is stopped
    } else {
        ShowChartWithValues();
    }
    ScaleChart();
    ShowTraces(view);
}

int CBF_SelectSource(int, int, int event, void *, int, int) {
    if (event == EventCommit) DispVis();
    panel::ShowHelpOnRightClick(event, panel::InfoSelectSource);
    return 0;
}

int CBF_GraphData1(int, int, int event, void *, int, int) {
    panel::ShowHelpOnRightClick(event, panel::InfoGraph);
    return 0;
}

int CBF_GraphRaw1(int, int, int event, void *, int, int) {
    panel::ShowHelpOnRightClick(event, panel::InfoGraph);
    return 0;
}

namespace {

void ResetSourceViewState() {
    source = 0;
}

const rte::StateReset resetSourceViewStateRegistration(ResetSourceViewState);

} // namespace

} // namespace varnik::view

// What each signal source shows: graphs, displays, DispRAW colours and traces.
#include "link/image.h"
#include "panel/connection.h"
#include "panel/globals.h"
#include "tests/view/view_fixture.h"
#include "view/source_view.h"

#include <QComboBox>

using namespace varnik;

namespace {

using viewtest::ViewTest;
namespace id = panel::id;

// These displays and their decorations are hidden for the single-channel sources 2 to 4, where
// DispRAW and DecoRAW are shown in their place.
constexpr int valueDisplays[] = {id::DispX,   id::DecoX,   id::DispY,   id::DecoY,
                                 id::DispINT, id::DecoINT, id::DispCOL, id::DecoCOL};

class SourceViewTest : public ViewTest {
  protected:
    // Gives the controls that DispVis touches a state it must overwrite, and
    // DispRAW colours that no source uses.
    static void Prepare(bool plane, bool chart, bool values, bool raw) {
        SetVisible(id::GraphData1, plane);
        SetVisible(id::GraphRaw1, chart);
        for (int control : valueDisplays)
            SetVisible(control, values);
        SetVisible(id::DispRAW, raw);
        SetVisible(id::DecoRAW, raw);
        rte::SetCtrlAttribute(panel::panel, id::DispRAW, rte::AttrTextBgColor, 0x123456);
        rte::SetCtrlAttribute(panel::panel, id::DispRAW, rte::AttrTextColor, 0x654321);
    }
    static void SetVisible(int control, bool visible) {
        rte::SetCtrlAttribute(panel::panel, control, rte::AttrVisible, visible);
    }
    // Sets both controls but commits only the source. Its callback reads the evaluation mode as
    // well, while the mode's own callback, which could choose another source and force settings,
    // does not run. That makes any pair of source and mode testable.
    static void Choose(int sourceValue, int mode) {
        Set(id::SelectSource, sourceValue);
        Set(id::Evalmode, mode);
        Commit(view::CBF_SelectSource, id::SelectSource);
    }
    // Trace t is bit t - 1, so 0b1101000 means that traces 4, 6 and 7 are visible.
    static unsigned VisibleTraces() {
        unsigned mask = 0;
        for (int t = 1; t <= 7; ++t)
            mask |= unsigned{TraceVisible(t)} << (t - 1);
        return mask;
    }
};

// One source and mode with all that the view must then show.
struct SourceCase {
    int source;
    int mode;
    bool singleChannel;
    int background, text; // DispRAW; 0x123456 and 0x654321 = not touched
    unsigned traces;      // bit t - 1 for trace t
};

// Sources 2 to 4 draw their own channel's trace and add the limit traces 6 and 7 only when the
// mode has the same number: source 2 with mode 2 gives 0b1100001, with mode 3 only 0b0000001.
// Sources 1, 5 and 6 have the same traces in both modes listed for them.
const SourceCase sourceCases[] = {
    {1, 0, false, 0x123456, 0x654321, 0b0000111}, {1, 2, false, 0x123456, 0x654321, 0b0000111},
    {2, 0, true, 0xFF0000, 0xFFFFFF, 0b0000001},  {2, 2, true, 0xFF0000, 0xFFFFFF, 0b1100001},
    {2, 3, true, 0xFF0000, 0xFFFFFF, 0b0000001}, // another channel's contrast mode
    {3, 0, true, 0x00FF00, 0x000000, 0b0000010},  {3, 3, true, 0x00FF00, 0x000000, 0b1100010},
    {4, 0, true, 0x0000FF, 0xFFFFFF, 0b0000100},  {4, 4, true, 0x0000FF, 0xFFFFFF, 0b1100100},
    {5, 0, false, 0x123456, 0x654321, 0b1101000}, {5, 1, false, 0x123456, 0x654321, 0b1101000},
    {6, 0, false, 0x123456, 0x654321, 0b0010000}, {6, 2, false, 0x123456, 0x654321, 0b0010000},
};

TEST_F(SourceViewTest, ChartSourcesShowTheirDisplaysColoursAndTraces) {
    for (const SourceCase &c : sourceCases) {
        SCOPED_TRACE(testing::Message() << "source " << c.source << " mode " << c.mode);
        // Every state starts as the opposite of the expected one, so the callback must both show
        // and hide. The next loop does the same for the traces.
        Prepare(true, false, c.singleChannel, !c.singleChannel);
        for (int t = 1; t <= 7; ++t)
            SetTraceVisible(t, !((c.traces >> (t - 1)) & 1U));
        Choose(c.source, c.mode);

        EXPECT_EQ(view::source, c.source);
        EXPECT_EQ(panel::conn.evalmode, c.mode);
        EXPECT_FALSE(Visible(id::GraphData1));
        EXPECT_TRUE(Visible(id::GraphRaw1));
        for (int control : valueDisplays)
            EXPECT_EQ(Visible(control), !c.singleChannel);
        EXPECT_EQ(Visible(id::DispRAW), c.singleChannel);
        EXPECT_EQ(Visible(id::DecoRAW), c.singleChannel);
        EXPECT_EQ(Attribute(id::DispRAW, rte::AttrTextBgColor), c.background);
        EXPECT_EQ(Attribute(id::DispRAW, rte::AttrTextColor), c.text);
        EXPECT_EQ(VisibleTraces(), c.traces);
        // The red, green and blue displays stay visible for every chart source listed.
        EXPECT_TRUE(Visible(id::DispRED) && Visible(id::DispGREEN) && Visible(id::DispBLUE));
    }
}

TEST_F(SourceViewTest, ColourPlaneKeepsTheTracesTheLastChartSourceLeft) {
    // Leaves traces 4, 6 and 7 visible, a set that source 0 must not change.
    Choose(5, 0);
    // Reverses what the colour plane needs, so each of these controls has to be switched.
    Prepare(false, true, false, true);
    Choose(0, 0);
    EXPECT_TRUE(Visible(id::GraphData1));
    EXPECT_FALSE(Visible(id::GraphRaw1));
    for (int control : valueDisplays)
        EXPECT_TRUE(Visible(control)) << control;
    EXPECT_FALSE(Visible(id::DispRAW));
    EXPECT_FALSE(Visible(id::DecoRAW));
    EXPECT_EQ(Attribute(id::DispRAW, rte::AttrTextBgColor), 0x123456);
    EXPECT_EQ(VisibleTraces(), 0b1101000u);
}

// A source the view does not know is taken into the variables and shows nothing new.
TEST_F(SourceViewTest, SourceAboveSixChangesOnlyTheVariables) {
    auto *ring = qobject_cast<QComboBox *>(rte::CtrlWidget(panel::panel, id::SelectSource));
    ASSERT_NE(ring, nullptr);
    // Adds an item with the value 7, so that the control can be set to it.
    ring->addItem("EXTRA", 7);
    // Establishes a known single-channel view. Choosing source 7 must leave its displays, colours
    // and trace in place, while source and mode still reach the variables.
    Choose(2, 0);
    Choose(7, 3);
    EXPECT_EQ(view::source, 7);
    EXPECT_EQ(panel::conn.evalmode, 3);
    EXPECT_TRUE(Visible(id::DispRAW));
    EXPECT_FALSE(Visible(id::DispX));
    EXPECT_EQ(Attribute(id::DispRAW, rte::AttrTextBgColor), 0xFF0000);
    EXPECT_EQ(VisibleTraces(), 0b0000001u);
}

TEST_F(SourceViewTest, OnlyACommitOnSourceChangesTheView) {
    Choose(0, 0);
    // Source 4 would hide the colour plane if either of the two events below were acted on.
    Set(id::SelectSource, 4);
    for (int event : {rte::EventValueChanged, rte::EventRightClick})
        view::CBF_SelectSource(panel::panel, id::SelectSource, event, nullptr, 0, 0);
    EXPECT_EQ(view::source, 0);
    EXPECT_TRUE(Visible(id::GraphData1));
}

// With polling stopped, the single-channel display follows the chosen
// channel, and no zoom graph stays in front of the chosen view.
TEST_F(SourceViewTest, SourceChangeShowsTheChosenChannelAndTheLiveView) {
    // Written straight into the globals without a reply, so DispRAW can only be filled by the
    // source's callback.
    panel::conn.dataR = 1111;
    panel::conn.dataG = 2222;
    panel::conn.dataB = 3333;
    // Sources 0 and 6 come after 4 on purpose: they have no single channel, so DispRAW keeps the
    // 3333 that source 4 put there.
    const std::pair<int, int> channels[] = {{2, 1111}, {3, 2222}, {4, 3333}, {0, 3333}, {6, 3333}};
    for (auto [sourceValue, raw] : channels) {
        SCOPED_TRACE(sourceValue);
        // Puts the zoom graph in front before each change; the callback must move it back to
        // position 100.
        rte::SetCtrlAttribute(panel::panel, id::GraphData2, rte::AttrZPlanePosition, 0);
        Choose(sourceValue, 0);
        EXPECT_EQ(Value(id::DispRAW), raw);
        EXPECT_EQ(Attribute(id::GraphData2, rte::AttrZPlanePosition), 100);
    }
}

// The colour numbers get a scale of 0 to 15 (from just below 0, so that 0
// stands clear of the frame) with "no colour" in a band at the top; the other
// charts go back to 0 to 4095.
TEST_F(SourceViewTest, ColourNumberHistoryHasAScaleOfItsOwn) {
    // Enters the colour number scale twice and leaves it for two different sources, so both the
    // change and the return are tested, band label included.
    for (int sourceValue : {6, 1, 6, 5}) {
        SCOPED_TRACE(sourceValue);
        Choose(sourceValue, 0);
        // Starting values that match no expected limit, so a query that wrote nothing would fail.
        int mode = -1;
        double min = -1, max = -1;
        rte::GetAxisScalingMode(panel::panel, id::GraphRaw1, rte::YAxis, &mode, &min, &max);
        std::string band;
        rte::GetCtrlAttribute(panel::panel, id::GraphRaw1, rte::AttrTopBandLabel, &band);
        EXPECT_EQ(min, sourceValue == 6 ? -0.5 : 0.0);
        EXPECT_EQ(max, sourceValue == 6 ? 15.0 : 4095.0);
        EXPECT_EQ(band, sourceValue == 6 ? "none" : "");
    }
}

} // namespace

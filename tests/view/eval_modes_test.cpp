// The evaluation mode's presentation: forced and dimmed settings, column
// labels, row label colours and the maxcol warning.
#include "link/image.h"
#include "panel/connection.h"
#include "panel/globals.h"
#include "tests/view/view_fixture.h"
#include "view/eval_modes.h"
#include "view/panel_transfer.h"
#include "view/source_view.h"

#include <QHeaderView>
#include <QImage>
#include <QTableWidget>
#include <array>

using namespace varnik;

namespace {

using viewtest::ViewTest;
namespace id = panel::id;

// Text colours as 0xRRGGBB, compared as plain integers with what RowLabelColour returns.
constexpr int Green = 0x008000;
constexpr int Red = 0xFF0000;

// The five settings a mode may force and dim, in the order the mode dims them.
constexpr int modeControls[] = {id::EditTrigger, id::EditIntlim, id::EditMaxcolNo, id::EditOutmode,
                                id::EditPmod};
using Settings = std::array<int, 5>;
constexpr Settings operatorSettings = {1, 100, 3, 0, 1}; // EXT, 100, 3 rows, DIRECT HI, DYN
// What modes 2 to 4 force, in the order of modeControls: trigger 0, intlim 0, one row, outmode 1,
// pmod 0. Each value differs from its counterpart in operatorSettings, so a setting that was not
// forced shows up in a comparison.
constexpr Settings contrastSettings = {0, 0, 1, 1, 0};

// The helpers treat the five settings as one array or one bit mask, so a test compares a whole
// presentation in a single EXPECT. They work on the controls; the globals in panel::conn follow
// when a callback or GetPanelValues reads the panel.
class EvalModesTest : public ViewTest {
  protected:
    static void SetSettings(const Settings &values) {
        for (int i = 0; i < 5; ++i)
            Set(modeControls[i], values[i]);
    }
    static Settings CurrentSettings() {
        Settings values{};
        for (int i = 0; i < 5; ++i)
            values[i] = Value(modeControls[i]);
        return values;
    }
    // Bit i stands for modeControls[i], so 0b00001 means that EditTrigger alone is dimmed and
    // 0b11111 that all five are.
    static unsigned DimmedSettings() {
        unsigned mask = 0;
        for (int i = 0; i < 5; ++i)
            mask |= unsigned{Dimmed(modeControls[i])} << i;
        return mask;
    }
    // Reads the five lowest bits and ignores the rest, so a complement such as ~0b00001 can be
    // passed as it is: it dims every setting but the trigger.
    static void DimSettings(unsigned mask) {
        for (int i = 0; i < 5; ++i)
            rte::SetCtrlAttribute(panel::panel, modeControls[i], rte::AttrDimmed, (mask >> i) & 1U);
    }
    // Columns count from 1 on the panel and from 0 in the array.
    static std::array<std::string, 5> Labels() {
        std::array<std::string, 5> labels;
        for (int c = 1; c <= 5; ++c)
            labels[c - 1] = ColumnLabel(c);
        return labels;
    }
    // Goes the operator's way: the control gets its new value first, then the commit runs the
    // callback that reads it.
    static void ChooseMode(int mode) {
        Set(id::Evalmode, mode);
        Commit(view::CBF_Evalmode, id::Evalmode);
    }
    // Row n's label colour for n = 1 to 15, green for the first `active`.
    static void ExpectRowColours(int active) {
        for (int row = 1; row <= 15; ++row)
            EXPECT_EQ(RowLabelColour(row), row <= active ? Green : Red) << "row " << row;
    }
    // As GET and a file load do it: globals into the panel, then the presentation.
    static void Load(uint16_t mode, uint16_t maxcolno, uint16_t outmode) {
        // The order matters: InitEval presents the mode and checks the row count after
        // SetPanelValues has filled the controls. Settings other than these three go to the panel
        // as the globals hold them, so a test that depends on them must set them first.
        panel::conn.evalmode = mode;
        panel::conn.maxcolno = maxcolno;
        panel::conn.outmode = outmode;
        view::SetPanelValues();
        view::InitEval();
    }
};

// The complete presentation expected after one mode is chosen from the common starting state.
struct ModeCase {
    int mode;
    std::array<std::string, 5> labels;
    int source; // SelectSource afterwards; started at 1
    Settings settings;
    unsigned dimmed; // bit i for modeControls[i]
};

// Modes 0 and 1 leave the source and the settings alone and differ in the labels of columns 3 to
// 5. Modes 2 to 4 choose the source with their own number and force all five settings. Mode 5 goes
// to source 0 and forces only the trigger, so the other four keep the operator's values.
const ModeCase modeCases[] = {
    {0, {"X", "Y", "CTO", "INT", "ITO"}, 1, operatorSettings, 0b00000},
    {1, {"X", "Y", "", "", ""}, 1, operatorSettings, 0b00000},
    {2, {"UL", "LL", "", "", ""}, 2, contrastSettings, 0b11111},
    {3, {"UL", "LL", "", "", ""}, 3, contrastSettings, 0b11111},
    {4, {"UL", "LL", "", "", ""}, 4, contrastSettings, 0b11111},
    {5, {"X", "Y", "CTO", "INT", "ITO"}, 0, {0, 100, 3, 0, 1}, 0b00001},
};

TEST_F(EvalModesTest, EachModeForcesDimsAndRelabels) {
    for (const ModeCase &c : modeCases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode);
        // Source 1 is none of the sources that modes 2 to 5 choose, so a change is visible, and
        // modes 0 and 1 must leave it there.
        Set(id::SelectSource, 1);
        SetSettings(operatorSettings);
        // Starts from the opposite of the expected dimming, so the mode has to both dim and undim.
        // For mode 5 the trigger starts undimmed and the other four dimmed.
        DimSettings(~c.dimmed);
        ChooseMode(c.mode);

        EXPECT_EQ(panel::conn.evalmode, c.mode);
        EXPECT_EQ(Labels(), c.labels);
        EXPECT_EQ(Value(id::SelectSource), c.source);
        EXPECT_EQ(view::source, c.source); // DispVis ran last
        EXPECT_EQ(Visible(id::GraphData1), c.source == 0);
        EXPECT_EQ(CurrentSettings(), c.settings);
        EXPECT_EQ(DimmedSettings(), c.dimmed);
        // pmod and maxcolno are read back at once, and the power slider follows pmod.
        EXPECT_EQ(panel::conn.pmod, c.settings[4]);
        EXPECT_EQ(panel::conn.maxcolno, c.settings[2]);
        EXPECT_EQ(Dimmed(id::SlidePower), c.settings[4] != 0);
        // One green row in the contrast modes, three in the others, because the colours follow the
        // forced row count.
        ExpectRowColours(c.settings[2]);
        EXPECT_EQ(Warnings(), 0);
    }
}

TEST_F(EvalModesTest, LeavingAContrastModeRestoresNothing) {
    SetSettings(operatorSettings);
    // Brings the operator's values into the globals. Without this the last two checks could not
    // tell a global that was left alone from one that took the forced value.
    view::GetPanelValues();
    ChooseMode(3);
    ChooseMode(0);
    EXPECT_EQ(CurrentSettings(), contrastSettings);
    EXPECT_EQ(DimmedSettings(), 0u);
    // Mode 3 chose source 3, and mode 0 does not choose a source of its own.
    EXPECT_EQ(Value(id::SelectSource), 3);
    // trigger, intlim and outmode follow the forced values only when the panel is read.
    EXPECT_EQ(panel::conn.trigger, operatorSettings[0]);
    EXPECT_EQ(panel::conn.outmode, operatorSettings[3]);
}

// A mode outside 0 to 5 is presented as mode 0 and keeps its code.
TEST_F(EvalModesTest, ModesAboveFiveArePresentedAsColourMode) {
    // Starts from a contrast mode, so that its labels, dimming and forced settings are in place
    // and the load has to replace them.
    ChooseMode(2);
    // Load sets only evalmode, maxcolno and outmode. The other three globals are given here, and
    // pmod has to be, since choosing mode 2 read the forced 0 back into it.
    panel::conn.trigger = 1;
    panel::conn.intlim = 100;
    panel::conn.pmod = 1;
    Load(9, 3, 0); // the operator's settings, none forced
    EXPECT_EQ(Value(id::Evalmode), 9);
    EXPECT_EQ(panel::conn.evalmode, 9);
    EXPECT_EQ(Labels(), modeCases[0].labels);
    EXPECT_EQ(CurrentSettings(), operatorSettings);
    EXPECT_EQ(DimmedSettings(), 0u);
}

TEST_F(EvalModesTest, ActiveRowsAreLabelledGreenTheOthersRed) {
    // Includes both ends: 0 leaves all 15 rows red, 15 turns all of them green.
    for (int maxcolno : {0, 1, 5, 14, 15}) {
        SCOPED_TRACE(maxcolno);
        Load(0, maxcolno, 1);
        ExpectRowColours(maxcolno);
    }
}

// The colours must reach the row headers the operator looks at.
TEST_F(EvalModesTest, RowLabelColoursShowOnTheRowHeaders) {
    // With two active rows the change of colour falls between rows 2 and 3, the rows checked
    // below.
    Load(0, 2, 1);
    auto *table = qobject_cast<QTableWidget *>(rte::CtrlWidget(panel::panel, id::TeachTable));
    ASSERT_NE(table, nullptr);
    QHeaderView *header = table->verticalHeader();
    // Renders the header to an image, so the test sees the drawn pixels and not the stored label
    // attribute.
    const QImage image = header->grab().toImage();
    // True if any pixel in the row's strip is close to the colour. The three channel differences
    // must add up to less than 60, which allows for softened text edges yet keeps the two colours
    // apart: red against 0x008000 gives 255 + 128 + 0 = 383.
    const auto rowHas = [&](int row, QColor colour) {
        // Header sections count from 0, the panel's rows from 1.
        const int top = header->sectionViewportPosition(row - 1);
        for (int y = top; y < top + header->sectionSize(row - 1); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor p = image.pixelColor(x, y);
                if (std::abs(p.red() - colour.red()) + std::abs(p.green() - colour.green()) +
                        std::abs(p.blue() - colour.blue()) <
                    60)
                    return true;
            }
        return false;
    };
    EXPECT_TRUE(rowHas(1, QColor(0x00, 0x80, 0x00)));
    EXPECT_TRUE(rowHas(2, QColor(0x00, 0x80, 0x00)));
    EXPECT_FALSE(rowHas(3, QColor(0x00, 0x80, 0x00)));
    EXPECT_TRUE(rowHas(3, QColor(0xFF, 0x00, 0x00)));
}

TEST_F(EvalModesTest, MaxcolWarningFromEachCaller) {
    struct Case {
        int maxcolno, outmode;
        int warnings;
    };
    // The warning is expected for 5 and 15 rows with outmode 0 or 2. Four rows or none do not
    // raise it, nor do 5 rows with outmode 1.
    const Case cases[] = {{5, 1, 0}, {5, 0, 1}, {5, 2, 1}, {4, 0, 0}, {15, 2, 1}, {0, 0, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.maxcolno << " rows, outmode " << c.outmode);
        // Messages add up in the fixture, so they are cleared before each of the three callers to
        // count that caller's warnings alone.
        popups.messages.clear();
        Load(0, c.maxcolno, c.outmode);
        EXPECT_EQ(Warnings(), c.warnings) << "InitEval";
        ExpectRowColours(c.maxcolno); // the warning corrects nothing

        // Puts the globals and the row colours in a state that differs from the case, so the
        // callback must fetch both values from the controls.
        Load(0, 0, 1); // all rows red, outmode 1 in the global
        Set(id::EditMaxcolNo, c.maxcolno);
        Set(id::EditOutmode, c.outmode);
        popups.messages.clear();
        // Committing the output mode reads the row count as well, since the warning depends on the
        // pair, but leaves the row colours as they were.
        Commit(view::CBF_EditOutmode, id::EditOutmode);
        EXPECT_EQ(Warnings(), c.warnings) << "EditOutmode";
        EXPECT_EQ(panel::conn.maxcolno, c.maxcolno);
        EXPECT_EQ(panel::conn.outmode, c.outmode);
        ExpectRowColours(0); // not recoloured

        popups.messages.clear();
        // The row count's own callback repeats the check and also recolours the rows.
        Commit(view::CBF_EditMaxcolNo, id::EditMaxcolNo);
        EXPECT_EQ(Warnings(), c.warnings) << "EditMaxcolNo";
        ExpectRowColours(c.maxcolno);
        // Counts all messages, so a popup of another kind would fail here too.
        EXPECT_EQ(popups.messages.size(), static_cast<size_t>(c.warnings));
    }
}

TEST_F(EvalModesTest, ContrastModeLoadNeverWarns) {
    // Five rows with outmode 0 give a warning in mode 0. Mode 2 forces one row and outmode 1 into
    // the controls, and no warning comes.
    Load(2, 5, 0);
    EXPECT_EQ(Warnings(), 0);
    EXPECT_EQ(Value(id::EditMaxcolNo), 1);
    EXPECT_EQ(panel::conn.outmode, 0); // the global keeps the loaded value until the panel is read
}

TEST_F(EvalModesTest, PowerModeDimsTheSlider) {
    // Goes on, off and on again, so the slider must be undimmed as well as dimmed.
    for (int pmod : {1, 0, 1}) {
        Set(id::EditPmod, pmod);
        Commit(view::CBF_EditPmod, id::EditPmod);
        EXPECT_EQ(panel::conn.pmod, pmod);
        EXPECT_EQ(Dimmed(id::SlidePower), pmod != 0);
    }
}

TEST_F(EvalModesTest, OnlyCommitsActOnTheModeControls) {
    // Each value would leave a trace if its callback acted: mode 2 would relabel column 1 as UL,
    // pmod 1 would dim the slider, and 5 rows with outmode 0 would raise the warning.
    Set(id::Evalmode, 2);
    Set(id::EditPmod, 1);
    Set(id::EditMaxcolNo, 5);
    Set(id::EditOutmode, 0);
    const std::pair<int (*)(int, int, int, void *, int, int), int> callbacks[] = {
        {view::CBF_Evalmode, id::Evalmode},
        {view::CBF_EditPmod, id::EditPmod},
        {view::CBF_EditMaxcolNo, id::EditMaxcolNo},
        {view::CBF_EditOutmode, id::EditOutmode}};
    // A value change that is not yet a commit must be ignored by all four callbacks.
    for (auto [callback, control] : callbacks)
        callback(panel::panel, control, rte::EventValueChanged, nullptr, 0, 0);
    EXPECT_EQ(ColumnLabel(1), "X");
    EXPECT_FALSE(Dimmed(id::SlidePower));
    EXPECT_TRUE(popups.messages.empty());
}

} // namespace

// The compare window: which sources it compares, and what it found.
#include "compare/window.h"

#include "command/file_choice.h"
#include "compare/help_texts.h"
#include "compare/ids.h"
#include "compare/sources.h"
#include "link/image_diff.h"
#include "link/protocol.h"
#include "panel/connection.h"
#include "panel/help.h"
#include "panel/help_texts.h"
#include "panel/windows.h"
#include "rte/file_write.h"
#include "rte/panel.h"
#include "rte/popup.h"
#include "rte/state_reset.h"
#include "rte/utility.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace varnik::compare {

using namespace rte;

// The panel's handle; 0 or less means the window has not been opened yet.
int compare_panel = 0;

namespace {

// Index 0 is A and 1 is B, here, in Names and in sides_, so one index picks a side's ring, name
// and source.
constexpr int Rings[2] = {id::CompareA, id::CompareB};
constexpr int Names[2] = {id::CompareNameA, id::CompareNameB};
constexpr char NotSaved[] = "COMPARISON NOT SAVED";

std::string Count(size_t words) {
    return std::to_string(words) + (words == 1 ? " word differs" : " words differ");
}

// Unlike SideName, which names a side in the report, this also tells the operator when a sensor
// side is read: at COMPARE, not when it is chosen.
std::string NameText(const Side &side) {
    switch (side.source) {
    case SourceRam: return "the sensor's RAM, read when COMPARE is pressed";
    case SourceEeprom: return "the sensor's EEPROM, read when COMPARE is pressed";
    case SourceFile: return side.file;
    default: return "the values on the panel, as SEND would send them";
    }
}

// The sources chosen and the last comparison.
class CompareWindow {
  public:
    void ShowSides();
    // The outcome in one line and the list; text is what COPY and SAVE take.
    void ShowOutcome(const std::string &line, const std::string &list = {},
                     const std::string &text = {});
    void Run();
    // The source ring of a side was set: FILE asks for the file at once;
    // cancelling it keeps the side as it was.
    void ChooseSource(int control);
    // The last comparison as text, for COPY and SAVE; empty while none.
    const std::string &Report() const { return report_; }

  private:
    Side sides_[2] = {{SourcePanel, {}}, {SourceRam, {}}};
    // Empty also stands for "nothing to copy or save": ShowOutcome dims COPY and SAVE by it.
    std::string report_;
};

std::unique_ptr<CompareWindow> window; // made when the window is first opened

// The reference holds only until ResetCompareWindowState destroys the object, so fetch it anew for
// each use.
CompareWindow &TheWindow() {
    if (!window) window = std::make_unique<CompareWindow>();
    return *window;
}

void CompareWindow::ShowSides() {
    for (int i : {0, 1}) {
        SetCtrlVal(compare_panel, Rings[i], sides_[i].source);
        SetCtrlVal(compare_panel, Names[i], NameText(sides_[i]).c_str());
    }
}

// Every outcome replaces the report. A call with the line alone, such as a refusal or a failed
// read, therefore clears the list and dims COPY and SAVE, and an older comparison cannot be saved
// under the new message.
void CompareWindow::ShowOutcome(const std::string &line, const std::string &list,
                                const std::string &text) {
    report_ = text;
    SetCtrlVal(compare_panel, id::CompareResult, line.c_str());
    SetCtrlVal(compare_panel, id::CompareList, list.c_str());
    for (int control : {id::CompareCopy, id::CompareSave})
        SetCtrlAttribute(compare_panel, control, AttrDimmed, report_.empty());
}

void CompareWindow::Run() {
    // Checked before either side is read, because polling and parameter reads share one
    // connection.
    if (panel::conn.poll && (ReadsSensor(sides_[0]) || ReadsSensor(sides_[1])))
        return ShowOutcome("Reading the sensor is refused while GO runs: press STOP in the main "
                           "window, then COMPARE.");
    // Left uninitialised: each is filled by ReadSide or by the copy below, and a failed read
    // returns before DiffImages sees them.
    uint16_t images[2][link::ImageWords];
    for (int i : {0, 1}) {
        // One read of a memory serves both sides.
        if (i == 1 && ReadsSensor(sides_[1]) && sides_[1].source == sides_[0].source) {
            // With RAM on both sides, A's image is copied and the result is "identical" after a
            // single transfer. RAM against EEPROM still takes two.
            std::copy_n(images[0], link::ImageWords, images[1]);
            continue;
        }
        // A is read first, and its failure ends the run before B is touched; the prefix tells
        // which side failed.
        if (const std::string why = ReadSide(sides_[i], images[i]); !why.empty())
            return ShowOutcome((i ? "B: " : "A: ") + why);
    }
    const std::vector<link::WordDiff> diffs = link::DiffImages(images[0], images[1]);
    const std::string list = diffs.empty() ? "identical\n" : link::DiffLines(diffs);
    // The line on the window gives only the clock time, as in "Compared 07:12:03: 3 words
    // differ."; the report adds the date and both sources, since it is read outside the window.
    ShowOutcome("Compared " + ClockTime() + ": " +
                    (diffs.empty() ? "identical" : Count(diffs.size())) + ".",
                list,
                "A: " + SideName(sides_[0]) + "\nB: " + SideName(sides_[1]) + "\ncompared " +
                    ClockTime("%Y-%m-%d %H:%M:%S") + "\n" + list);
}

void CompareWindow::ChooseSource(int control) {
    const int side = control == id::CompareB ? 1 : 0;
    int value = 0;
    GetCtrlVal(compare_panel, control, &value);
    // A working copy: the dialog writes its path here, so a cancelled choice leaves sides_
    // untouched. The side's earlier path is carried along when another source is picked.
    Side chosen{static_cast<Source>(value), sides_[side].file};
    // The || keeps the dialog away from the other sources: it opens for FILE only, and a result
    // below 1 drops the choice.
    if (chosen.source != SourceFile ||
        command::ChooseFile(command::FileKind::Parameters, FileButtonOpen, "init.dat",
                            "PARAMETER FILE NOT COMPARED", &chosen.file) >= 1) {
        sides_[side] = chosen;
        // The last comparison no longer fits the sources shown, so its list and report go.
        ShowOutcome("Press COMPARE.");
    }
    // Also needed after a cancel: the ring already shows FILE and has to go back to the source
    // still in use.
    ShowSides();
}

} // namespace

void RunComparison() {
    TheWindow().Run();
}

int OpenCompare() {
    // Taken before OpenWindow, which is handed the address of compare_panel. Only the first
    // opening fills the controls; later ones keep the sides and the last comparison.
    const bool first = compare_panel <= 0;
    if (panel::OpenWindow(&compare_panel, "compare.uir") < 0) return compare_panel;
    if (first) {
        TheWindow().ShowSides();
        TheWindow().ShowOutcome("Choose A and B, then press COMPARE.");
    }
    return compare_panel;
}

int CBF_ButtonCompare(int, int, int event, void *, int, int) {
    panel::ShowHelpOnRightClick(event, panel::InfoButtonCompare);
    if (event == EventCommit) OpenCompare();
    return 0;
}

int CBF_ComparePanel(int panel, int event, void *, int, int) {
    return panel::HideOnClose(panel, event);
}

int CBF_CompareSource(int, int control, int event, void *, int, int) {
    panel::ShowHelpOnRightClick(event, InfoCompareSource);
    if (event == EventCommit) TheWindow().ChooseSource(control);
    return 0;
}

int CBF_CompareName(int, int, int event, void *, int, int) {
    panel::ShowHelpOnRightClick(event, InfoCompareName);
    return 0;
}

int CBF_CompareRun(int, int, int event, void *, int, int) {
    panel::ShowHelpOnRightClick(event, InfoCompareRun);
    if (event == EventCommit) RunComparison();
    return 0;
}

int CBF_CompareCopy(int, int, int event, void *, int, int) {
    panel::ShowHelpOnRightClick(event, InfoCompareCopy);
    if (event == EventCommit) ClipboardPutText(TheWindow().Report());
    return 0;
}

int CBF_CompareSave(int, int, int event, void *, int, int) {
    panel::ShowHelpOnRightClick(event, InfoCompareSave);
    if (event != EventCommit) return 0;
    std::string path;
    // The name offered carries the time of saving, while the time of the comparison stands inside
    // the report.
    if (command::ChooseFile(command::FileKind::Text, FileButtonSave,
                            ClockTime("compare-%Y-%m-%d-%H%M%S.txt"), NotSaved, &path) < 1)
        return 0;
    // ReplaceFile gives 0 or an errno value, which strerror turns into the reason shown.
    if (const int fault = ReplaceFile(path, TheWindow().Report()); fault != 0) {
        // Appended piece by piece: GCC 12 takes the sum of the pieces for an
        // overflow of the first (-Warray-bounds).
        std::string text = " ATTENTION! \n \n ";
        text.append(NotSaved).append(" \n ").append(path);
        text.append(" \n cannot write the file: ").append(std::strerror(fault));
        MessagePopup(panel::WarningTitle, text.c_str());
    }
    return 0;
}

int CBF_CompareResult(int, int, int event, void *, int, int) {
    panel::ShowHelpOnRightClick(event, InfoCompareResult);
    return 0;
}

int CBF_CompareList(int, int, int event, void *, int, int) {
    panel::ShowHelpOnRightClick(event, InfoCompareList);
    return 0;
}

// Back to the state before the first opening. The handle must be zeroed along with the discarded
// panel, or OpenCompare would not fill the new window's controls; dropping the object brings back
// PANEL against RAM and an empty report.
void ResetCompareWindowState() {
    if (compare_panel > 0) DiscardPanel(compare_panel);
    compare_panel = 0;
    window.reset();
}

namespace {

const rte::StateReset resetCompareWindowStateRegistration(ResetCompareWindowState);

} // namespace

} // namespace varnik::compare

// The trends window's baseline: the span in view taken as it (BASELINE),
// saved to a file with the sensor and parameter set it belongs to (SAVE
// BASELINE), or loaded from one and applied to whatever is shown (LOAD
// BASELINE).
#include "link/change_log.h"
#include "link/ident_text.h"
#include "link/image.h"
#include "link/parafile_io.h"
#include "panel/connection.h"
#include "panel/globals.h"
#include "panel/help.h"
#include "panel/help_texts.h"
#include "rte/panel.h"
#include "rte/popup.h"
#include "rte/trend.h"
#include "rte/utility.h"
#include "spc/text.h"
#include "trends/help_texts.h"
#include "trends/ids.h"
#include "trends/trends_window.h"
#include "trends/window.h"

namespace varnik::trends {

using namespace rte;
using namespace spc;

namespace {

constexpr char BaselineFolder[] = "folders/baselines";
constexpr char BaselineTypes[] = "*.baseline";

// The live sensor's identification on one line, without the blanks that pad it.
std::string LiveIdent() {
    std::string ident = link::IdentText(panel::conn.szIdent);
    // With nothing but blanks, find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
    // text goes and the result is empty; "AB  " is cut from position 2.
    ident.erase(ident.find_last_not_of(' ') + 1);
    return ident;
}

// The parameter set of the readings, chosen by the operator when the source
// does not tell it; none on cancel or when the file is refused.
std::optional<Fingerprint> AskForParameters(const std::string &why) {
    MessagePopup(panel::HelpTitle, (" The parameter set of these readings is not known: " + why +
                                    ".\n Choose the parameter file the sensor measured them with.")
                                       .c_str());
    const std::string path = AskForFile("folders/parameters", "", "*.dat",
                                        "parameter set of the baseline", FileButtonOpen);
    // A cancelled dialog ends the save without a message: SaveBaseline returns as soon as it still
    // has no parameter set.
    if (path.empty()) return std::nullopt;
    uint16_t image[link::ImageWords];
    std::string refused;
    if (link::ReadParaFile(path, image, &refused) != 0) {
        // The reason for the refusal is shown here because the caller only sees nullopt and cannot
        // tell it from a cancel.
        Warn("BASELINE NOT SAVED", path, refused);
        return std::nullopt;
    }
    return TakeFingerprint(image);
}

} // namespace

RecordedSensor TrendsWindow::SensorOf(int64_t from, int64_t to) const {
    // For the live sensor the span is not looked at: the identification and the RAM image are
    // those the connection holds now. Without a known image the parameters stay empty and why
    // carries the reason, worded to fit into the sentence AskForParameters builds.
    if (IsLive()) {
        RecordedSensor live{LiveIdent(), std::nullopt, {}};
        if (const uint16_t *ram = panel::conn.KnownImage(link::RamTarget))
            live.parameters = TakeFingerprint(ram);
        else
            live.why = "the sensor's RAM was neither read nor written since it was connected";
        return live;
    }
    // The identification stays empty too, so a baseline saved from the bus names no sensor, while
    // its parameter set comes from the operator.
    if (IsRemote()) return {{}, std::nullopt, "the plant bus does not tell it to the window"};
    return RecordedSensorOf(recording_.paths, from, to);
}

// On: the span in view becomes the baseline; off: there is none, also no
// loaded one.
void TrendsWindow::SwitchBaseline(bool on) {
    // A span (baseline) and loaded limits (fixed, loaded_) exclude each other, so all three are
    // cleared first, whichever way the switch goes.
    settings_.baseline.reset();
    settings_.fixed.reset();
    loaded_.reset();
    if (on) {
        int64_t from = 0, to = 0;
        GetTrendView(trends_panel, id::TrendChart, &from, &to);
        settings_.baseline = {from, to};
    }
    // HasBaseline below answers from charts_, so the charts have to be worked out with the new
    // span before it is asked.
    ShowCharts();
    if (!on || charts_.HasBaseline()) return;
    // The span held too few values: the setting and the check box are taken back and the charts
    // drawn once more without a baseline, before the message explains why.
    settings_.baseline.reset();
    SetCtrlVal(trends_panel, id::TrendsBaseline, 0);
    ShowCharts();
    MessagePopup(panel::HelpTitle,
                 charts_.subgroups
                     ? " A baseline needs at least 2 subgroups of 2 or more values in view."
                     : " A baseline needs at least 2 values in view.");
}

void TrendsWindow::SaveBaseline() {
    if (!charts_.HasBaseline())
        return (void)MessagePopup(panel::HelpTitle,
                                  " There is no baseline to save: press BASELINE over a steady "
                                  "span first, or LOAD BASELINE.");
    Baseline baseline;
    // A loaded baseline is written again as it was loaded, with the sensor and parameter set it
    // came with; the rows shown now say nothing about its origin, so nothing is asked.
    if (loaded_) {
        baseline = loaded_->baseline;
    } else {
        const rte::TrendData &data = *shown_->Data();
        const Rows span = charts_.baselineRows;
        // The span's end is one past its last row, hence to - 1: rows 100 to 200 end with the time
        // of row 199. HasBaseline above has made sure that the span is not empty.
        RecordedSensor sensor = SensorOf(data.Time(span.from), data.Time(span.to - 1));
        // The operator is asked only when the source does not tell the parameters, and before the
        // file dialog, so giving up here leaves no file behind.
        if (!sensor.parameters) sensor.parameters = AskForParameters(sensor.why);
        if (!sensor.parameters) return;
        baseline = MakeBaseline(charts_, settings_, data, sensor.ident, *sensor.parameters);
    }
    const std::string path =
        AskForFile(BaselineFolder, ClockTime("baseline-%Y-%m-%d-%H%M%S.baseline"), BaselineTypes,
                   "save baseline", FileButtonSave);
    if (path.empty()) return;
    // An empty why means that nothing has gone wrong so far: the file is written only if
    // Untouchable has no objection, and one warning serves both kinds of failure.
    std::string why = Untouchable(path);
    if (why.empty()) why = WriteBaseline(baseline, path);
    if (!why.empty()) Warn("BASELINE NOT SAVED", path, why);
}

void TrendsWindow::LoadBaseline() {
    const std::string path =
        AskForFile(BaselineFolder, "", BaselineTypes, "load baseline", FileButtonOpen);
    if (path.empty()) return;
    LoadedBaseline loaded{{}, path};
    std::string why;
    // Reading fills a local copy, so a refused file leaves the baseline in use as it is.
    if (!ReadBaseline(path, &loaded.baseline, &why)) return Warn("BASELINE NOT LOADED", path, why);
    ApplyBaseline(std::move(loaded));
}

// Its limits instead of a span's, its rules and EWMA, and its subgroup size.
void TrendsWindow::ApplyBaseline(LoadedBaseline loaded) {
    // Kept first, because the lines below read the limits and settings from loaded_ and the
    // argument is empty of them after the move.
    loaded_ = std::move(loaded);
    settings_.baseline.reset();
    settings_.fixed = loaded_->baseline.Limits();
    SetCtrlVal(trends_panel, id::TrendsBaseline, 1);
    // Has to come last: it ends in TakeSettings, which draws the charts, and by then the fixed
    // limits must be in place and the old span gone.
    TakeSettingsOf(loaded_->baseline);
}

bool ApplyBaselineText(const std::string &text, const std::string &name) {
    // Without an open window there are no controls to set, so the text is not even parsed and
    // false is returned.
    if (trends_panel <= 0) return false;
    LoadedBaseline loaded{{}, name};
    std::string why;
    // The name stands where a file's path would, both in the warning and in what is kept with the
    // baseline.
    if (!ParseBaseline(text, &loaded.baseline, &why)) {
        Warn("BASELINE NOT LOADED", name, why);
        return false;
    }
    TheWindow().ApplyBaseline(std::move(loaded));
    return true;
}

void DropBaseline() {
    if (trends_panel <= 0) return;
    // The check box is set by hand, since SwitchBaseline(false) clears the settings but does not
    // touch the control.
    SetCtrlVal(trends_panel, id::TrendsBaseline, 0);
    TheWindow().SwitchBaseline(false);
}

int CBF_TrendsBaseline(int, int, int event, void *, int, int) {
    panel::ShowHelpOnRightClick(event, InfoTrendsBaseline);
    if (event != EventCommit) return 0;
    int on = 0;
    GetCtrlVal(trends_panel, id::TrendsBaseline, &on);
    TheWindow().SwitchBaseline(on != 0);
    return 0;
}

int CBF_TrendsSaveBaseline(int, int, int event, void *, int, int) {
    panel::ShowHelpOnRightClick(event, InfoTrendsSaveBaseline);
    if (event == EventCommit) TheWindow().SaveBaseline();
    return 0;
}

int CBF_TrendsLoadBaseline(int, int, int event, void *, int, int) {
    panel::ShowHelpOnRightClick(event, InfoTrendsLoadBaseline);
    if (event == EventCommit) TheWindow().LoadBaseline();
    return 0;
}

} // namespace varnik::trends

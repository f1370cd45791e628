// The trends window's controls: the source of its rows, the view, the
// baseline, the taught row and the exports.
#include "link/recording.h"
#include "panel/globals.h"
#include "panel/help.h"
#include "panel/help_texts.h"
#include "rte/dialog_folder.h"
#include "rte/panel.h"
#include "rte/popup.h"
#include "rte/trend.h"
#include "rte/utility.h"
#include "trends/export.h"
#include "trends/help_texts.h"
#include "trends/ids.h"
#include "trends/live_history.h"
#include "trends/window.h"
#include "trends/window_state.h"

namespace varnik::trends {

using namespace rte;

namespace {

void Warn(const char *what, const std::string &path, const std::string &why) {
    const std::string text =
        std::string(" ATTENTION! \n \n ") + what + " \n " + path + " \n " + why;
    MessagePopup(panel::WarningTitle, text.c_str());
}

// What reading the recording left out, after its count of rows.
std::string Note(const link::RecReport &report) {
    std::string note;
    if (report.skipped > 0) note += ", " + SkippedText(report);
    if (report.cutLast) note += ", the last line was cut off and is left out";
    return note;
}

// The file chosen in a dialog that opens where that kind of file was last
// chosen; empty on cancel.
std::string AskForFile(const char *setting, const std::string &name, const char *types,
                       const char *title, int button) {
    std::string path;
    if (FileSelectPopup(DialogFolder(setting, panel::proj_dir).c_str(), name.c_str(), types, title,
                        button, 0, 1, 1, button == FileButtonSave, &path) < 1)
        return {};
    KeepDialogFolder(setting, path);
    return path;
}

std::string AskForExport(const char *name, const char *types, const char *title) {
    return AskForFile("folders/exports", ClockTime(name), types, title, FileButtonSave);
}

// Why nothing may be written to the file: the recording shown and the file
// that REC writes are left alone.
std::string Untouchable(const std::string &path) {
    if (state.recording && SameFile(path, state.recordingPath))
        return "is the recording opened here: choose another file";
    if (link::rec_fd >= 0 && SameFile(path, link::rec_name))
        return "is the file that REC is writing: choose another file";
    return {};
}

} // namespace

bool OpenTrendsWith(const std::string &path) {
    if (OpenTrends() < 0) return false;
    auto set = std::make_unique<TrendSet>();
    const link::RecReport report = LoadRecording(path, set.get());
    if (!report.refused.empty()) {
        Warn("RECORDING NOT OPENED", path, report.refused);
        return false;
    }
    state.recordingPath = path;
    state.recordingNote = Note(report);
    Show(set.get());
    state.recording = std::move(set);
    return true;
}

int CBF_TrendsLive(int, int, int event, void *, int, int) {
    panel::ShowHelpOnRightClick(event, InfoTrendsLive);
    if (event != EventCommit) return 0;
    Show(&LiveHistory());
    state.recording.reset(); // its memory is not kept for nothing
    state.recordingPath.clear();
    return 0;
}

int CBF_TrendsOpen(int, int, int event, void *, int, int) {
    panel::ShowHelpOnRightClick(event, InfoTrendsOpen);
    if (event != EventCommit) return 0;
    const std::string path =
        AskForFile("folders/recordings", "*.csv", "*.csv", "open recording", FileButtonOpen);
    if (!path.empty()) OpenTrendsWith(path);
    return 0;
}

int CBF_TrendsMain(int, int, int event, void *, int, int) {
    panel::ShowHelpOnRightClick(event, InfoTrendsMain);
    if (event == EventCommit) DisplayPanel(panel::panel);
    return 0;
}

int CBF_TrendsAll(int, int, int event, void *, int, int) {
    panel::ShowHelpOnRightClick(event, InfoTrendsAll);
    if (event != EventCommit) return 0;
    ShowAllTrend(trends_panel, id::TrendChart);
    ShowStatistics();
    return 0;
}

// On: the rows in view become the baseline; off: there is none.
int CBF_TrendsBaseline(int, int, int event, void *, int, int) {
    panel::ShowHelpOnRightClick(event, InfoTrendsBaseline);
    if (event != EventCommit) return 0;
    int on = 0;
    GetCtrlVal(trends_panel, id::TrendsBaseline, &on);
    state.baseline.reset();
    const Rows rows = InView();
    if (on && rows.Count() < 2) {
        SetCtrlVal(trends_panel, id::TrendsBaseline, 0);
        MessagePopup(panel::HelpTitle, " A baseline needs at least 2 values in view.");
    } else if (on) {
        state.baseline = TakeBaseline(*state.shown->Data(), rows);
    }
    Refresh();
    return 0;
}

int CBF_TrendsRow(int, int, int event, void *, int, int) {
    panel::ShowHelpOnRightClick(event, InfoTrendsRow);
    if (event == EventCommit) Refresh();
    return 0;
}

int CBF_TrendsExportPng(int, int, int event, void *, int, int) {
    panel::ShowHelpOnRightClick(event, InfoTrendsPng);
    if (event != EventCommit) return 0;
    const std::string path = AskForExport("trends-%Y-%m-%d-%H%M%S.png", "*.png", "export image");
    if (path.empty()) return 0;
    if (const std::string why = Untouchable(path); !why.empty())
        Warn("IMAGE NOT SAVED", path, why);
    else if (SaveCtrlImage(trends_panel, id::TrendChart, path.c_str()) != 0)
        Warn("IMAGE NOT SAVED", path, "cannot write the file");
    return 0;
}

int CBF_TrendsExportCsv(int, int, int event, void *, int, int) {
    panel::ShowHelpOnRightClick(event, InfoTrendsCsv);
    if (event != EventCommit) return 0;
    const std::string path = AskForExport("trends-%Y-%m-%d-%H%M%S.csv", "*.csv", "export values");
    if (path.empty()) return 0;
    std::string why = Untouchable(path);
    if (why.empty()) why = ExportRows(*state.shown, InView(), path);
    if (!why.empty()) Warn("VALUES NOT SAVED", path, why);
    return 0;
}

int CBF_TrendChart(int, int, int event, void *, int, int) {
    panel::ShowHelpOnRightClick(event, InfoTrendChart);
    if (event == EventValueChanged) ShowStatistics();
    return 0;
}

int CBF_TrendsSource(int, int, int event, void *, int, int) {
    panel::ShowHelpOnRightClick(event, InfoTrendsSource);
    return 0;
}

int CBF_TrendsStats(int, int, int event, void *, int, int) {
    panel::ShowHelpOnRightClick(event, InfoTrendsStats);
    return 0;
}

} // namespace varnik::trends

// The trends window's controls: the source of its rows, the main panel, the
// view, the baseline and the taught row.
#include "panel/globals.h"
#include "panel/help.h"
#include "panel/help_texts.h"
#include "rte/dialog_folder.h"
#include "rte/panel.h"
#include "rte/popup.h"
#include "rte/trend.h"
#include "rte/utility.h"
#include "spc/recording.h"
#include "spc/text.h"
#include "trends/help_texts.h"
#include "trends/ids.h"
#include "trends/live_history.h"
#include "trends/remote_history.h"
#include "trends/trends_window.h"
#include "trends/window.h"

#include <filesystem>

namespace varnik::trends {

using namespace rte;
using namespace spc;

namespace {

// What reading the files left out, after the count of rows; the name of the
// file in front where there are several.
std::string Note(const RecordingReport &report) {
    std::string note;
    for (const OpenedFile &f : report.files) {
        // With two files a note reads ", a.csv: not read, ..."; with one file the name is left
        // out. One file can add several notes, each starting with its own comma so that the whole
        // can follow the row count.
        const std::string name = report.files.size() > 1 ? FileName(f.path) + ": " : "";
        if (!f.report.refused.empty()) note += ", " + name + "not read, " + f.report.refused;
        if (f.report.skipped > 0) note += ", " + name + SkippedText(f.report);
        if (f.report.cutLast) note += ", " + name + "the last line was cut off and is left out";
    }
    return note;
}

// A folder stands for its REC files.
std::vector<std::string> Expanded(const std::vector<std::string> &paths, std::string *why) {
    std::error_code error;
    // The error_code form does not throw: a path that cannot be examined counts as no folder and
    // goes on to the loader, which reports it. A folder is expanded only when it is the single
    // path chosen.
    if (paths.size() == 1 && std::filesystem::is_directory(paths[0], error))
        return FolderRecordings(paths[0], why);
    return paths;
}

} // namespace

std::string AskForFile(const char *setting, const std::string &name, const char *types,
                       const char *title, int button) {
    std::string path;
    // Below 1 covers both a cancel and a failed dialog; callers get an empty path and the
    // remembered folder stays as it was.
    if (FileSelectPopup(DialogFolder(setting, panel::proj_dir).c_str(), name.c_str(), types, title,
                        button, 0, 1, 1, button == FileButtonSave, &path) < 1)
        return {};
    KeepDialogFolder(setting, path);
    return path;
}

std::vector<std::string> AskForRecording(const char *title) {
    constexpr char Setting[] = "folders/recordings";
    std::vector<std::string> paths;
    if (MultiFileSelectPopup(DialogFolder(Setting, panel::proj_dir).c_str(), "*.csv", title,
                             &paths) < 1)
        return {};
    // front() needs at least one path, which the check above is there for.
    KeepDialogFolder(Setting, paths.front());
    return paths;
}

void Warn(const char *what, const std::string &path, const std::string &why) {
    const std::string text =
        std::string(" ATTENTION! \n \n ") + what + " \n " + path + " \n " + why;
    MessagePopup(panel::WarningTitle, text.c_str());
}

bool OpenRecording(const std::vector<std::string> &chosen, Opened *opened) {
    std::string why;
    const std::vector<std::string> paths = Expanded(chosen, &why);
    // Rows are loaded into a new set, and *opened is written only once nothing can be refused any
    // more, so on false the caller's recording is unchanged.
    auto set = std::make_unique<TrendSet>();
    RecordingReport report;
    if (why.empty()) report = LoadRecordings(paths, set.get());
    // why carries the first reason found: a folder that gave an error skips the loading, and a
    // refused load adds its own reason here.
    if (why.empty()) why = report.refused;
    if (!why.empty()) {
        Warn("RECORDING NOT OPENED", chosen.size() == 1 ? chosen[0] : chosen.front() + " ...", why);
        return false;
    }
    const rte::TrendData &data = *set->Data();
    opened->paths = report.Read();
    opened->note = Note(report);
    // Uses the paths stored two lines above, so they have to be set first. End() is one past the
    // last row, so End() - 1 gives the time of the last one.
    opened->events =
        LoggedEvents(opened->paths, data.Time(data.First()), data.Time(data.End() - 1));
    opened->set = std::move(set);
    return true;
}

bool TrendsWindow::OpenRecordings(const std::vector<std::string> &paths) {
    // Only a single path can be a bus address; it takes the other way, through OpenRemote.
    if (paths.size() == 1 && bus::IsBusUrl(paths[0])) return OpenRemote(paths[0]);
    Opened opened;
    if (!OpenRecording(paths, &opened)) return false;
    recording_ = std::move(opened);
    // The new set is shown before the remote history is dropped, because the rows shown until now
    // may belong to it.
    Show(recording_.set.get());
    remote_.reset();
    return true;
}

bool TrendsWindow::OpenRemote(const std::string &url) {
    std::string why;
    // The callback fetches the window through TheWindow() when it runs and captures nothing.
    std::unique_ptr<RemoteHistory> remote = RemoteHistory::Open(
        url, [] { TheWindow().TakeRemote(); }, &why);
    // On failure neither shown_ nor the recording has been touched, so the window goes on with its
    // present source.
    if (!remote) {
        Warn("SENSOR ON THE BUS NOT OPENED", url, why);
        return false;
    }
    remote_ = std::move(remote);
    Show(&remote_->Set());
    // Cleared only after Show has moved on, as shown_ may have pointed into this recording's set.
    recording_ = {};
    return true;
}

void TrendsWindow::ShowLive() {
    // Same order as when opening: first the live rows, then the release of the sources they
    // replace.
    Show(&LiveHistory());
    recording_ = {}; // its memory is not kept for nothing
    remote_.reset();
}

void TrendsWindow::StopWatching() {
    // shown_ points into the set that remote_ owns, so it has to be turned away before the reset
    // frees it.
    if (IsRemote()) shown_ = &LiveHistory(); // the chart keeps its own share of the rows
    remote_.reset();
}

bool OpenRecordings(const std::vector<std::string> &paths) {
    // A negative result means the window could not be opened; && then keeps TheWindow() from being
    // used.
    return OpenTrends() >= 0 && TheWindow().OpenRecordings(paths);
}

bool OpenRemote(const std::string &url) {
    return OpenTrends() >= 0 && TheWindow().OpenRemote(url);
}

bool OpenTrendsWith(const std::string &path) {
    // Goes through OpenRecordings, so the path may be a recording, a folder of them or a bus
    // address.
    return OpenRecordings({path});
}

void StopWatching() {
    // Does not open the window just to stop something in it.
    if (trends_panel > 0) TheWindow().StopWatching();
}

int CBF_TrendsLive(int, int, int event, void *, int, int) {
    panel::ShowHelpOnRightClick(event, InfoTrendsLive);
    if (event == EventCommit) TheWindow().ShowLive();
    return 0;
}

int CBF_TrendsOpen(int, int, int event, void *, int, int) {
    panel::ShowHelpOnRightClick(event, InfoTrendsOpen);
    if (event != EventCommit) return 0;
    // A cancelled dialog gives no paths, and the rows shown stay.
    if (const std::vector<std::string> paths = AskForRecording("open recording"); !paths.empty())
        TheWindow().OpenRecordings(paths);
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
    // The statistics depend on the view, which the line above has changed, so they are worked out
    // again.
    TheWindow().ShowStatistics();
    return 0;
}

int CBF_TrendsRow(int, int, int event, void *, int, int) {
    panel::ShowHelpOnRightClick(event, InfoTrendsRow);
    if (event == EventCommit) TheWindow().Refresh();
    return 0;
}

int CBF_TrendChart(int, int, int event, void *, int, int) {
    panel::ShowHelpOnRightClick(event, InfoTrendChart);
    // A chart reports a changed view with this event and not with a commit; the statistics follow
    // it.
    if (event == EventValueChanged) TheWindow().ShowStatistics();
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

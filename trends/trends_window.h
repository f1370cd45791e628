// Inside the trends window: what it shows and the routines that show it, as
// one object that the window's callbacks reach through TheWindow(). Its
// routines are defined in the window_*.cpp files by what they do. Not for
// use outside trends/, but by the tests.
#pragma once

#include "rte/trend_lane.h"
#include "spc/baseline.h"
#include "spc/capability.h"
#include "spc/recorded_sensor.h"
#include "trends/events.h"
#include "trends/remote_history.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace varnik::link {
struct LinkNote;
}

namespace varnik::trends {

// A recording opened in the window: its rows, files and logged events.
struct Opened {
    std::unique_ptr<spc::TrendSet> set;
    std::vector<std::string> paths;
    std::string note; // what reading it left out, "" when nothing
    std::vector<TrendEvent> events;
};

// How the overlay is laid over the rows shown.
enum class Align { Starts, TimeOfDay };

// Which channels the chart shows.
enum class ShownLanes { All, XYInt, Rgb };

// A baseline loaded from a file, applied to whatever the window shows.
struct LoadedBaseline {
    spc::Baseline baseline;
    std::string path;
};

class TrendsWindow {
  public:
    TrendsWindow();

    // What is shown (window.cpp).
    bool IsLive() const;
    bool IsRemote() const; // a sensor on the bus
    // The rows in the chart's view, and the overlay's rows there.
    spc::Rows InView() const;
    spc::Rows OverlayInView() const;
    // Shows another set of rows, all of them, without a baseline of a span.
    void Show(spc::TrendSet *set);
    // Follows the rows, the taught row in the teach table and the baseline.
    void Refresh();
    // Works the control charts out again and shows them: after a change of
    // the rows, the subgroup size, the baseline, the rules or the EWMA.
    void ShowCharts();
    void ShowStatistics();
    // While GO runs, the live view follows twice a second, and at its end.
    void FollowPolling(const link::LinkNote &note);

    // Sources (window_commands.cpp).
    bool OpenRecordings(const std::vector<std::string> &paths);
    bool OpenRemote(const std::string &url);
    void ShowLive();
    // Takes what the sensor on the bus sent and shows it; in the GUI thread.
    void TakeRemote();
    void StopWatching();
    const Opened &Recording() const { return recording_; }

    // The baseline (window_baseline.cpp): the span in view, or none; saved
    // to a file and loaded from one.
    void SwitchBaseline(bool on);
    void SaveBaseline();
    void LoadBaseline();
    // A baseline read elsewhere, applied as LOAD BASELINE applies one.
    void ApplyBaseline(LoadedBaseline loaded);

    // The settings of the charts (window_settings.cpp) and the overlay
    // (window_overlay.cpp), as their controls say.
    void TakeSettings();                                // the subgroup size, the rules and the EWMA
    void TakeSettingsOf(const spc::Baseline &baseline); // into the controls, and taken
    void TakeLanes();
    void SwitchOverlay(bool on);
    void TakeAlign();

    // The chart's lanes and markers as the settings ask for them
    // (window_lanes.cpp).
    std::vector<rte::TrendLane> ChartLanes() const;
    std::vector<rte::TrendMarker> ChartMarkers() const;
    // The flagged subgroups in their list, and where a line of it lies
    // (window_flags.cpp).
    void ListFlags();
    void ZoomToFlag(int line);

    // The window's words (window_text.cpp): the statistics of the view; the
    // lines above an exported image (source, time span, subgroup, baseline,
    // the rules that fired and the taught row's capability); where the rows
    // come from, for the line under the buttons.
    std::string StatisticsText() const;
    std::vector<std::string> ImageTitle() const;
    std::string SourceText() const;

    // Exports (window_exports.cpp).
    void ExportPng();
    void ExportCsv();

  private:
    // The time the overlay's rows are moved by to lie over the rows shown.
    int64_t OverlayShift() const;
    // The sensor and the parameter set of the rows in the span, as far as
    // the source tells them.
    spc::RecordedSensor SensorOf(int64_t from, int64_t to) const;
    std::string BaselineText() const;
    std::string RulesText() const;
    std::vector<std::string> Fired() const;
    // Why nothing may be written to the file: a recording shown, or REC's.
    std::string Untouchable(const std::string &path) const;
    std::vector<rte::TrendLane> ControlLanes(int channel) const;
    rte::TrendLane RawLane(int channel) const;
    rte::TrendLane SharesLane() const;
    bool ShowsChannel(int channel) const;
    void ListLine(const std::string &text, int64_t subgroup);

    spc::TrendSet *shown_;                  // the live history, the recording or the remote sensor
    Opened recording_;                      // the recording opened last
    std::unique_ptr<RemoteHistory> remote_; // the sensor on the bus watched last
    Opened overlay_;                        // the second recording drawn lighter
    Align align_ = Align::Starts;
    ShownLanes lanes_ = ShownLanes::All;
    spc::ChartSettings settings_;
    std::optional<LoadedBaseline> loaded_;      // applied instead of a span's
    spc::ControlCharts charts_, overlayCharts_; // of the rows shown and of the overlay
    std::vector<int64_t> flagLines_; // the subgroup of each line of the list, -1 for text
    double refreshed_ = 0;           // Timer reading of the last refresh
};

// The window's object, made with the window.
TrendsWindow &TheWindow();

// The file chosen in a dialog that opens where that kind of file (its
// `setting`) was last chosen; empty on cancel.
std::string AskForFile(const char *setting, const std::string &name, const char *types,
                       const char *title, int button);
// The recording chosen: files, or a folder; none on cancel.
std::vector<std::string> AskForRecording(const char *title);
// Tells the operator in a popup what was not done, with which file, and why.
void Warn(const char *what, const std::string &path, const std::string &why);
// Reads the recording in these files (a folder for its REC files) into
// *opened; false, after telling the operator why, when it is refused.
bool OpenRecording(const std::vector<std::string> &paths, Opened *opened);

} // namespace varnik::trends

// Inside the trends window: what it shows, shared by its routines. Not for
// use outside trends.
#pragma once

#include "trends/analysis.h"
#include "trends/control_charts.h"
#include "trends/events.h"
#include "trends/remote_history.h"

#include <memory>
#include <string>
#include <vector>

namespace varnik::trends {

// A recording opened in the window: its rows, files and logged events.
struct Opened {
    std::unique_ptr<TrendSet> set;
    std::vector<std::string> paths;
    std::string note; // what reading it left out, "" when nothing
    std::vector<TrendEvent> events;
};

// How the overlay is laid over the rows shown.
enum class Align { Starts, TimeOfDay };

// Which channels the chart shows.
enum class ShownLanes { All, XYInt, Rgb };

struct WindowState {
    TrendSet *shown = nullptr;             // the live history, the recording or the remote sensor
    Opened recording;                      // the recording opened last
    std::unique_ptr<RemoteHistory> remote; // the sensor on the bus watched last
    Opened overlay;                        // the second recording drawn lighter
    Align align = Align::Starts;
    ShownLanes lanes = ShownLanes::All;
    ChartSettings settings;
    ControlCharts charts, overlayCharts; // of the rows shown and of the overlay
    std::vector<int64_t> flagLines;      // the subgroup of each line of the list, -1 for text
};
extern WindowState state;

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

bool IsLive();
// Whether the window shows a sensor on the bus.
bool IsRemote();
// The rows in the chart's view, and the overlay's rows there.
Rows InView();
Rows OverlayInView();
// The time the overlay's rows are moved by to lie over the rows shown.
int64_t OverlayShift();
void ShowStatistics();
// Works the control charts out again and shows them: after a change of the
// rows, the subgroup size, the baseline, the rules or the EWMA.
void ShowCharts();
// Follows the rows, the taught row in the teach table and the baseline.
void Refresh();
// Shows another set of rows, all of them, without a baseline.
void Show(TrendSet *set);
// Takes what the sensor on the bus sent and shows it; in the GUI thread.
void TakeRemote();

// The chart's lanes and markers as the state asks for them.
std::vector<rte::TrendLane> ChartLanes();
std::vector<rte::TrendMarker> ChartMarkers();
// The flagged subgroups in their list, and where a line of it lies.
void ListFlags();
void ZoomToFlag(int line);

// The window's text about the view: what the statistics panel shows.
std::string StatisticsText();
// The lines above an exported image: source, time span, subgroup, baseline,
// the rules that fired and the taught row's capability.
std::vector<std::string> ImageTitle();
// Where the rows come from, for the line under the buttons.
std::string SourceText();

} // namespace varnik::trends

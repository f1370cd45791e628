// The trends window: X, Y, INT, RED, GREEN, BLUE and C-No over time, from the
// live history or from a recording, with the statistics of the span in view,
// a baseline with control limits, a taught row to measure against, and
// exports of the charts and of the rows in view.
#pragma once

#include <string>
#include <vector>

namespace varnik::trends {

extern int trends_panel; // the window's panel once it was opened, else 0

// Opens the window, or brings it to the front; it shows the live history when
// first opened. The panel handle, negative when the panel file is missing.
int OpenTrends();
// Opens the window with the recording at path; false, after telling the
// operator why, when the file is refused.
bool OpenTrendsWith(const std::string &path);
// Opens the window with the recording in these files: several REC files of
// one sensor read as one in the order of their times, or a folder for its
// REC files; or with a sensor on the plant bus when the one path is its URL.
// False, after telling the operator why, when they are refused.
bool OpenRecordings(const std::vector<std::string> &paths);
// Opens the window with the sensor on the plant bus at `url`
// (mqtt://host[:port]/PREFIX/NAME or mqtts://...), its readings drawn as
// they come. False, after telling the operator why, when the URL is refused.
bool OpenRemote(const std::string &url);
// Applies the baseline whose file's text is `text` to what the open window
// shows, as LOAD BASELINE does with the file `name`. False, after telling
// the operator why, when the text is no baseline.
bool ApplyBaselineText(const std::string &text, const std::string &name);
// Shows the open window without a baseline, as BASELINE switched off does.
void DropBaseline();
// Stops watching the sensor on the bus, if any: at exit, while the
// application is still there.
void StopWatching();

int CBF_ButtonTrends(int panel, int control, int event, void *callbackData, int eventData1,
                     int eventData2);
int CBF_TrendsPanel(int panel, int event, void *callbackData, int eventData1, int eventData2);
int CBF_TrendsLive(int panel, int control, int event, void *callbackData, int eventData1,
                   int eventData2);
int CBF_TrendsMain(int panel, int control, int event, void *callbackData, int eventData1,
                   int eventData2);
int CBF_TrendsOpen(int panel, int control, int event, void *callbackData, int eventData1,
                   int eventData2);
int CBF_TrendsAll(int panel, int control, int event, void *callbackData, int eventData1,
                  int eventData2);
int CBF_TrendsBaseline(int panel, int control, int event, void *callbackData, int eventData1,
                       int eventData2);
int CBF_TrendsSaveBaseline(int panel, int control, int event, void *callbackData, int eventData1,
                           int eventData2);
int CBF_TrendsLoadBaseline(int panel, int control, int event, void *callbackData, int eventData1,
                           int eventData2);
int CBF_TrendsRow(int panel, int control, int event, void *callbackData, int eventData1,
                  int eventData2);
int CBF_TrendsExportPng(int panel, int control, int event, void *callbackData, int eventData1,
                        int eventData2);
int CBF_TrendsExportCsv(int panel, int control, int event, void *callbackData, int eventData1,
                        int eventData2);
int CBF_TrendsPngSize(int panel, int control, int event, void *callbackData, int eventData1,
                      int eventData2);
int CBF_TrendChart(int panel, int control, int event, void *callbackData, int eventData1,
                   int eventData2);
int CBF_TrendsSource(int panel, int control, int event, void *callbackData, int eventData1,
                     int eventData2);
int CBF_TrendsStats(int panel, int control, int event, void *callbackData, int eventData1,
                    int eventData2);
int CBF_TrendsOverlay(int panel, int control, int event, void *callbackData, int eventData1,
                      int eventData2);
int CBF_TrendsAlign(int panel, int control, int event, void *callbackData, int eventData1,
                    int eventData2);
// SUBGROUP and its n.
int CBF_TrendsSubgroup(int panel, int control, int event, void *callbackData, int eventData1,
                       int eventData2);
// Each rule's check box.
int CBF_TrendsRule(int panel, int control, int event, void *callbackData, int eventData1,
                   int eventData2);
// EWMA and its lambda.
int CBF_TrendsEwma(int panel, int control, int event, void *callbackData, int eventData1,
                   int eventData2);
int CBF_TrendsLanes(int panel, int control, int event, void *callbackData, int eventData1,
                    int eventData2);
int CBF_TrendsFlags(int panel, int control, int event, void *callbackData, int eventData1,
                    int eventData2);

void ResetTrendsWindowState();

} // namespace varnik::trends

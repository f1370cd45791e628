// The board window: every sensor that varnik-monitor publishes under a topic
// filter on the plant bus, a tile each, grouped by site: its state, its
// last values and colour numbers, its readings a second and its alarms. A
// tile clicked, or picked with the keys and Enter, opens TRENDS on that
// sensor over the bus. Not modal; it keeps watching while hidden.
#pragma once

#include <string>

namespace varnik::board {

extern int board_panel; // the window's panel once it was opened, else 0

// Opens the window, or brings it to the front. The panel handle, negative
// when the panel file is missing.
int OpenBoard();
// Opens the window on the sensors under `url`
// (mqtt[s]://[USER@]HOST[:PORT]/varnik/v1/#). False, after telling the
// operator why, when the URL or the access options are refused.
bool WatchBoard(const std::string &url);
// Takes what came from the broker and shows it; the window's timer calls it.
void RefreshBoard();
// Stops watching, if it does: at exit, while the application is still there.
void StopBoard();

int CBF_BoardPanel(int panel, int event, void *callbackData, int eventData1, int eventData2);
int CBF_BoardUrl(int panel, int control, int event, void *callbackData, int eventData1,
                 int eventData2);
int CBF_BoardWatch(int panel, int control, int event, void *callbackData, int eventData1,
                   int eventData2);
int CBF_BoardMain(int panel, int control, int event, void *callbackData, int eventData1,
                  int eventData2);
int CBF_BoardSource(int panel, int control, int event, void *callbackData, int eventData1,
                    int eventData2);
// A tile: commit (click, Enter) opens TRENDS on its sensor, a right click
// explains the line it hit.
int CBF_BoardTiles(int panel, int control, int event, void *callbackData, int eventData1,
                   int eventData2);
// BOARD in the trends window's source choice.
int CBF_TrendsBoard(int panel, int control, int event, void *callbackData, int eventData1,
                    int eventData2);

void ResetBoardWindowState();

} // namespace varnik::board

// The tolerance circles on the X/Y plane and on the zoom graph.
#pragma once

namespace varnik::teach {

extern const int sicolarr[15]; // circle colour of each table row, 0xRRGGBB

void ApplyFromAll();
void ShowGraphData2();
void ZoomGraphData2();

// Empties a colour plane graph but for the grey boundary line X + Y = 4095
// and the dots of the teach-in runs' readings.
void ClearPlane(int graph);
// Draws the circles again, as the table now stands, on the graphs that show
// them; polling goes on.
void RedrawCircles();
// Draws the X/Y plane afresh, with the circles when it shows them, else
// cleared, and the zoom graph when it shows the circles.
void RedrawPlanes();

// Draws the circles of rows a and b (0..14; -1 for none) thicker than the
// others and over them, from now until the next call, on the graphs that show
// the circles; when none does, the X/Y plane gets them. Polling goes on.
void HighlightRows(int a, int b);
// Brings the zoom graph to the front with the circles of rows a and b (-1 for
// none) in view, as large as they fit; polling goes on.
void ZoomToRows(int a, int b);

// Both axes of the zoom graph to the same manual range.
void ScaleGraphData2(double min, double max);

int CBF_ButtonApplyFromAll(int panel, int control, int event, void *callbackData, int eventData1,
                           int eventData2);
int CBF_ButtonZoom(int panel, int control, int event, void *callbackData, int eventData1,
                   int eventData2);
int CBF_GraphData2(int panel, int control, int event, void *callbackData, int eventData1,
                   int eventData2);

} // namespace varnik::teach

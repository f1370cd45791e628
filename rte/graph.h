// Graph controls (an X/Y plane with cursor 1) and the strip chart.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class QString;
class QWidget;

namespace varnik::rte {

inline constexpr int XAxis = 0;
inline constexpr int YAxis = 1;
inline constexpr int ScaleManual = 0;
inline constexpr int AllPlots = -1; // DeleteGraphPlot: every plot at once
inline constexpr int DrawNow = 1;   // DeleteGraphPlot: refresh at once

// Plot styles of PlotXY: PlotDots draws a small round dot at each point, every
// other style one thin solid line through the points.
inline constexpr int PlotDots = 2;

int SetAxisScalingMode(int panel, int control, int axis, int mode, double min, double max);
// A line (or dots) through n points; returns the plot handle, negative on failure.
int PlotXY(int panel, int control, const uint16_t *x, const uint16_t *y, int n, int plotStyle,
           int pointStyle, int lineStyle, int pointFrequency, int color);
// An arc of the ellipse inside the box (x1, y1)-(x2, y2); angles in tenths of a degree.
int PlotArc(int panel, int control, double x1, double y1, double x2, double y2, int beginAngle,
            int arcAngle, int lineColor, int fillColor);
// A text whose left end lies at x and whose middle lies at y, in the graph's font.
int PlotText(int panel, int control, double x, double y, const char *text, int color);
int DeleteGraphPlot(int panel, int control, int plotHandle, int refresh);
// Plot attributes: AttrPlotThickness draws the plot's line that many times as
// wide as a thin one (1 to 10).
inline constexpr int AttrPlotThickness = 1;
int SetPlotAttribute(int panel, int control, int plotHandle, int attr, int value);
int GetGraphCursor(int panel, int control, int cursor, double *x, double *y);
int SetGraphCursor(int panel, int control, int cursor, double x, double y);

// Appends n / traces points to every trace; position k * traces + t - 1 of the
// values (after start, skipping skip values between points) is point k of trace t.
// n is the length of values: nothing at or beyond it is read, and an incomplete
// last group of traces values is left out.
int PlotStripChart(int panel, int control, const double *values, int n, int start, int skip);
int SetTraceAttribute(int panel, int control, int trace, int attr, int value);

// What a graph holds, for tests and benches.
struct PlotInfo {
    enum Kind { Line, Arc, Text, Dots } kind;
    int color;                  // line, dot or text colour
    int fillColor;              // arcs: fill colour or Transparent
    double x1, y1, x2, y2;      // arcs: the bounding box; texts: where they start (x1, y1)
    int beginAngle, arcAngle;   // arcs: tenths of a degree
    std::vector<double> xs, ys; // lines and dots: the points
    std::string text = {};      // texts
    int thickness = 1;          // lines and arcs: times the thin line's width
};
std::vector<PlotInfo> GetGraphPlots(int panel, int control);
int GetAxisScalingMode(int panel, int control, int axis, int *mode, double *min, double *max);
int GetTraceAttribute(int panel, int control, int trace, int attr, int *value);
// The points a strip chart trace holds now, oldest first.
std::vector<double> GetStripChartTrace(int panel, int control, int trace);

// Makes the widget for a graph class that a panel file names ("Graph",
// "StripChart", "TrendChart"); null for any other class.
QWidget *CreateGraphWidget(const QString &className, QWidget *parent);

} // namespace varnik::rte

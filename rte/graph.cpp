// The graph and strip chart operations by panel handle and control id.
#include "rte/graph.h"

#include "rte/graph_widget.h"
#include "rte/panel.h"
#include "rte/strip_chart.h"
#include "rte/trend_chart.h"

#include <QString>
#include <cmath>

namespace varnik::rte {

namespace {

constexpr int Cursor1 = 1;

// Runs action on the control's widget when it is a W; the error code otherwise.
template <class W, class Action> int WithWidget(int panel, int control, Action action) {
    // The action runs before this returns, so the lambdas may capture the caller's arguments by
    // reference. Its result is passed on unchanged; it is skipped when the control is unknown or
    // of another class.
    QWidget *widget = CtrlWidget(panel, control);
    if (!widget) return ErrNoControl;
    auto *w = qobject_cast<W *>(widget);
    return w ? action(*w) : ErrBadAttribute;
}

bool IsTraceVisibility(int trace, int attr) {
    // Traces count from 1, so StripChart::Traces itself is still valid and 0 is refused.
    return attr == AttrTraceVisible && trace >= 1 && trace <= StripChart::Traces;
}

bool Finite(std::initializer_list<double> values) {
    // isfinite refuses NaN as well as both infinities.
    for (double v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

} // namespace

// A strip chart scales only its Y axis; its X axis counts the points.
int SetAxisScalingMode(int panel, int control, int axis, int mode, double min, double max) {
    // An unknown control gives a null widget, which the cast passes on as null; WithWidget below
    // then reports ErrNoControl.
    if (auto *chart = qobject_cast<StripChart *>(CtrlWidget(panel, control)))
        return mode == ScaleManual && axis == YAxis && chart->SetYRange(min, max) ? 0
                                                                                  : ErrBadAttribute;
    return WithWidget<GraphWidget>(panel, control, [&](GraphWidget &g) {
        // SetRange is reached only in manual mode, so a refused mode leaves the range as it was.
        return mode == ScaleManual && g.SetRange(axis, min, max) ? 0 : ErrBadAttribute;
    });
}

int GetAxisScalingMode(int panel, int control, int axis, int *mode, double *min, double *max) {
    if (auto *chart = qobject_cast<StripChart *>(CtrlWidget(panel, control))) {
        if (axis != YAxis) return ErrBadAttribute;
        *mode = ScaleManual;
        *min = chart->YRange().min;
        *max = chart->YRange().max;
        return 0;
    }
    return WithWidget<GraphWidget>(panel, control, [&](GraphWidget &g) {
        // The axis is checked first, so on an error none of the three outputs is written.
        if (axis != XAxis && axis != YAxis) return ErrBadAttribute;
        *mode = ScaleManual;
        *min = g.Range(axis).min;
        *max = g.Range(axis).max;
        return 0;
    });
}

// PlotDots gives dots; every other plot style is drawn as one thin solid line
// through the points, the only other style the program uses.
int PlotXY(int panel, int control, const uint16_t *x, const uint16_t *y, int n, int plotStyle,
           int /*pointStyle*/, int /*lineStyle*/, int /*pointFrequency*/, int color) {
    return WithWidget<GraphWidget>(panel, control, [&](GraphWidget &g) {
        // One point is enough; an empty set is refused rather than added as an empty plot.
        if (!x || !y || n < 1) return ErrBadAttribute;
        const PlotInfo::Kind kind = plotStyle == PlotDots ? PlotInfo::Dots : PlotInfo::Line;
        // The values are positional: kind, colour, fill colour, x1, y1, x2, y2, start and sweep
        // angle, x values, y values and, in PlotText, the text. A change to the order of
        // PlotInfo's fields must be carried into PlotArc and PlotText as well.
        PlotInfo plot{kind, color, Transparent, 0, 0, 0, 0, 0, 0, {}, {}};
        // Copies the points, so the caller's arrays may change or go away afterwards. Both must
        // hold at least n values: with n = 3, elements 0 to 2 are read.
        plot.xs.assign(x, x + n);
        plot.ys.assign(y, y + n);
        return g.AddPlot(std::move(plot));
    });
}

int PlotArc(int panel, int control, double x1, double y1, double x2, double y2, int beginAngle,
            int arcAngle, int lineColor, int fillColor) {
    return WithWidget<GraphWidget>(panel, control, [&](GraphWidget &g) {
        // Only the coordinates are tested; the angles go into the plot as given.
        if (!Finite({x1, y1, x2, y2})) return ErrBadAttribute;
        return g.AddPlot(
            {PlotInfo::Arc, lineColor, fillColor, x1, y1, x2, y2, beginAngle, arcAngle, {}, {}});
    });
}

int PlotText(int panel, int control, double x, double y, const char *text, int color) {
    return WithWidget<GraphWidget>(panel, control, [&](GraphWidget &g) {
        if (!text || !Finite({x, y})) return ErrBadAttribute;
        // A text has one point, which is stored as both corners.
        return g.AddPlot({PlotInfo::Text, color, Transparent, x, y, x, y, 0, 0, {}, {}, text});
    });
}

// The graph is redrawn at the next paint whatever the refresh code says; the
// event loop paints before the operator can see a difference.
int DeleteGraphPlot(int panel, int control, int plotHandle, int /*refresh*/) {
    return WithWidget<GraphWidget>(panel, control, [&](GraphWidget &g) {
        return g.DeletePlot(plotHandle) ? 0 : ErrBadAttribute;
    });
}

int SetPlotAttribute(int panel, int control, int plotHandle, int attr, int value) {
    return WithWidget<GraphWidget>(panel, control, [&](GraphWidget &g) {
        // Thickness runs from 1 to 10, both included; 0 and 11 are refused before the handle is
        // looked at.
        if (attr != AttrPlotThickness || value < 1 || value > 10) return ErrBadAttribute;
        return g.SetPlotThickness(plotHandle, value) ? 0 : ErrBadAttribute;
    });
}

std::vector<PlotInfo> GetGraphPlots(int panel, int control) {
    auto *g = qobject_cast<GraphWidget *>(CtrlWidget(panel, control));
    // Unlike the calls that return a code, this gives an empty list for an unknown control or one
    // that is no graph, just as for a graph without plots.
    return g ? g->Plots() : std::vector<PlotInfo>{};
}

int GetGraphCursor(int panel, int control, int cursor, double *x, double *y) {
    return WithWidget<GraphWidget>(panel, control, [&](GraphWidget &g) {
        if (cursor != Cursor1) return ErrBadAttribute;
        *x = g.Cursor().x();
        *y = g.Cursor().y();
        return 0;
    });
}

int SetGraphCursor(int panel, int control, int cursor, double x, double y) {
    return WithWidget<GraphWidget>(panel, control, [&](GraphWidget &g) {
        if (cursor != Cursor1 || !Finite({x, y})) return ErrBadAttribute;
        g.SetCursor({x, y});
        return 0;
    });
}

int PlotStripChart(int panel, int control, const double *values, int n, int start, int skip) {
    return WithWidget<StripChart>(panel, control, [&](StripChart &chart) {
        // n may be 0, but values must not be null even then.
        if (!values || n < 0 || start < 0 || skip < 0) return ErrBadAttribute;
        chart.Append(values, n, start, skip);
        return 0;
    });
}

int SetTraceAttribute(int panel, int control, int trace, int attr, int value) {
    return WithWidget<StripChart>(panel, control, [&](StripChart &chart) {
        if (!IsTraceVisibility(trace, attr)) return ErrBadAttribute;
        chart.SetTraceVisible(trace, value != 0);
        return 0;
    });
}

int GetTraceAttribute(int panel, int control, int trace, int attr, int *value) {
    return WithWidget<StripChart>(panel, control, [&](StripChart &chart) {
        if (!IsTraceVisibility(trace, attr)) return ErrBadAttribute;
        *value = chart.TraceVisible(trace);
        return 0;
    });
}

std::vector<double> GetStripChartTrace(int panel, int control, int trace) {
    auto *chart = qobject_cast<StripChart *>(CtrlWidget(panel, control));
    // An empty result can mean a missing chart, a trace number outside the range or a trace
    // without points.
    if (!chart || trace < 1 || trace > StripChart::Traces) return {};
    return chart->Points(trace);
}

// The names are matched exactly, case included. A parent, when given, owns the new widget; an
// unknown name gives null, which the caller must test for.
QWidget *CreateGraphWidget(const QString &className, QWidget *parent) {
    if (className == QLatin1String("Graph")) return new GraphWidget(parent);
    if (className == QLatin1String("StripChart")) return new StripChart(parent);
    if (className == QLatin1String("TrendChart")) return new TrendChart(parent);
    return nullptr;
}

} // namespace varnik::rte

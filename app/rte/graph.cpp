#include "app/rte/graph.h"

namespace varnik::app::rte {

int SetAxisScalingMode(int /*panel*/, int /*control*/, int /*axis*/, int /*mode*/, double /*min*/, double /*max*/) { return 0; }
int PlotXY(int /*panel*/, int /*control*/, const uint16_t */*x*/, const uint16_t */*y*/, int /*n*/, int /*plotStyle*/, int /*pointStyle*/, int /*lineStyle*/, int /*pointFrequency*/, int /*color*/) { return 0; }
int PlotArc(int /*panel*/, int /*control*/, double /*x1*/, double /*y1*/, double /*x2*/, double /*y2*/, int /*beginAngle*/, int /*arcAngle*/, int /*lineColor*/, int /*fillColor*/) { return 0; }
int DeleteGraphPlot(int /*panel*/, int /*control*/, int /*plotHandle*/, int /*refresh*/) { return 0; }
int GetGraphCursor(int /*panel*/, int /*control*/, int /*cursor*/, double */*x*/, double */*y*/) { return 0; }
int SetGraphCursor(int /*panel*/, int /*control*/, int /*cursor*/, double /*x*/, double /*y*/) { return 0; }
int PlotStripChart(int /*panel*/, int /*control*/, const double */*values*/, int /*n*/, int /*start*/, int /*skip*/) { return 0; }
int SetTraceAttribute(int /*panel*/, int /*control*/, int /*trace*/, int /*attr*/, int /*value*/) { return 0; }
QWidget * CreateGraphWidget(const QString &/*className*/, QWidget */*parent*/) { return nullptr; }

} // namespace varnik::app::rte

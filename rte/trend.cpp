// Trend chart operations by panel handle and control id.
#include "rte/trend.h"

#include "rte/panel.h"
#include "rte/trend_chart.h"

#include <QPixmap>
#include <QString>

namespace varnik::rte {

namespace {

// Runs action on the control's chart; the error code when there is none, or
// the lane does not exist.
template <class Action> int WithChart(int panel, int control, int lane, Action action) {
    QWidget *widget = CtrlWidget(panel, control);
    if (!widget) return ErrNoControl;
    auto *chart = qobject_cast<TrendChart *>(widget);
    if (!chart || lane < -1 || (lane >= 0 && (!chart->Data() || lane >= chart->Data()->Lanes())))
        return ErrBadAttribute;
    action(*chart);
    return 0;
}

constexpr int NoLane = -1;

} // namespace

int SetTrendData(int panel, int control, std::shared_ptr<const TrendData> data) {
    return WithChart(panel, control, NoLane, [&](TrendChart &c) { c.SetData(std::move(data)); });
}

int TrendDataChanged(int panel, int control) {
    return WithChart(panel, control, NoLane, [](TrendChart &c) { c.DataChanged(); });
}

int SetTrendLane(int panel, int control, int lane, const char *name, int color) {
    return WithChart(panel, control, lane,
                     [&](TrendChart &c) { c.SetLane(lane, QString::fromUtf8(name), color); });
}

int SetTrendLaneVisible(int panel, int control, int lane, int visible) {
    return WithChart(panel, control, lane,
                     [&](TrendChart &c) { c.SetLaneVisible(lane, visible != 0); });
}

int SetTrendGuides(int panel, int control, int lane, double low, double centre, double high) {
    return WithChart(panel, control, lane, [&](TrendChart &c) {
        c.SetGuides(lane, {low, centre, high});
    });
}

int SetTrendMarks(int panel, int control, int lane, std::vector<int64_t> rows) {
    return WithChart(panel, control, lane,
                     [&](TrendChart &c) { c.SetMarks(lane, std::move(rows)); });
}

int GetTrendView(int panel, int control, int64_t *from, int64_t *to) {
    return WithChart(panel, control, NoLane, [&](TrendChart &c) {
        *from = c.View().from;
        *to = c.View().to;
    });
}

int SetTrendView(int panel, int control, int64_t from, int64_t to) {
    return WithChart(panel, control, NoLane, [&](TrendChart &c) { c.SetView({from, to}); });
}

int ShowAllTrend(int panel, int control) {
    return WithChart(panel, control, NoLane, [](TrendChart &c) { c.ShowAll(); });
}

int SaveCtrlImage(int panel, int control, const char *fileName) {
    QWidget *widget = CtrlWidget(panel, control);
    if (!widget) return ErrNoControl;
    return widget->grab().save(QString::fromLocal8Bit(fileName), "PNG") ? 0 : ErrBadAttribute;
}

} // namespace varnik::rte

// Trend chart operations by panel handle and control id.
#include "rte/trend.h"

#include "rte/panel.h"
#include "rte/trend_chart.h"

#include <QImage>
#include <QString>

namespace varnik::rte {

namespace {

// Runs action on the control's chart; the error code when there is none.
template <class Action> int WithChart(int panel, int control, Action action) {
    // A null widget and a widget of another class give different codes, so the lookup and the cast
    // are checked one after the other.
    QWidget *widget = CtrlWidget(panel, control);
    if (!widget) return ErrNoControl;
    auto *chart = qobject_cast<TrendChart *>(widget);
    if (!chart) return ErrBadAttribute;
    action(*chart);
    return 0;
}

} // namespace

// The action runs before WithChart returns, so moving from the parameter captured by reference is
// sound. When there is no chart, `data` is simply released on return.
int SetTrendData(int panel, int control, std::shared_ptr<const TrendData> data) {
    return WithChart(panel, control, [&](TrendChart &c) { c.SetData(std::move(data)); });
}

int TrendDataChanged(int panel, int control) {
    return WithChart(panel, control, [](TrendChart &c) { c.DataChanged(); });
}

int SetTrendLanes(int panel, int control, std::vector<TrendLane> lanes) {
    return WithChart(panel, control, [&](TrendChart &c) { c.SetLanes(std::move(lanes)); });
}

int SetTrendMarkers(int panel, int control, std::vector<TrendMarker> markers) {
    return WithChart(panel, control, [&](TrendChart &c) { c.SetMarkers(std::move(markers)); });
}

// On an error code both outputs keep their old values.
int GetTrendView(int panel, int control, int64_t *from, int64_t *to) {
    return WithChart(panel, control, [&](TrendChart &c) {
        *from = c.View().from;
        *to = c.View().to;
    });
}

int SetTrendView(int panel, int control, int64_t from, int64_t to) {
    return WithChart(panel, control, [&](TrendChart &c) { c.SetView({from, to}); });
}

int ShowAllTrend(int panel, int control) {
    return WithChart(panel, control, [](TrendChart &c) { c.ShowAll(); });
}

int SaveTrendImage(int panel, int control, const std::vector<std::string> &title,
                   const char *fileName, int width, int height) {
    bool saved = false;
    const int found = WithChart(panel, control, [&](TrendChart &c) {
        QStringList lines;
        for (const std::string &line : title)
            lines << QString::fromStdString(line);
        // Both sizes must be positive to count: 1920 x 0 falls back to the window as 0 x 0 does. A
        // window of 800 x 600 at a pixel ratio of 1.5 then gives 1200 x 900 device pixels.
        const QSize pixels = width > 0 && height > 0 ? QSize(width, height)
                                                     : c.window()->size() * c.devicePixelRatioF();
        // The file name is taken in the local 8-bit encoding, unlike the title lines, which are
        // UTF-8.
        saved = c.Image(lines, pixels).save(QString::fromLocal8Bit(fileName), "PNG");
    });
    // WithChart reports only whether the chart was found, so the outcome of the save is carried
    // out in `saved`. A failed save shares its code with a control that is no chart.
    return found < 0 ? found : saved ? 0 : ErrBadAttribute;
}

} // namespace varnik::rte

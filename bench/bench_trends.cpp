// TRENDS on a day's recording at the line rate: 864,000 rows, ten a second,
// made here in a temporary folder. Prints the time to open, read and first
// draw it, the redraw after a zoom and after a pan with the chart 1920 pixels
// wide, and the memory the recording adds, each against its goal.
#include "bench/bench_support.h"
#include "link/measurement_row.h"
#include "rte/trend_chart.h"
#include "trends/ids.h"
#include "trends/window.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <cmath>
#include <fstream>
#include <unistd.h>

using namespace varnik;

namespace {

constexpr int Rows = 24 * 60 * 60 * 10;
constexpr int ChartWidth = 1920;
constexpr int Runs = 50;

// A slow drift, noise and a lamp that ages, as a line shows in a day.
void WriteDay(const std::string &path) {
    std::ofstream out(path, std::ios::binary);
    std::string text = link::MeasurementHeader;
    const link::LocalTime start = link::ToLocalTime(std::chrono::system_clock::now());
    uint32_t noise = 12345;
    for (int i = 0; i < Rows; ++i) {
        noise = noise * 1103515245u + 12345u;
        const double drift = std::sin(i / 50000.0) * 40 - i / 20000.0;
        const auto r = static_cast<uint16_t>(1200 + drift + (noise >> 28));
        const auto g = static_cast<uint16_t>(2100 - drift / 2 + (noise >> 27 & 7));
        const uint16_t b = 600;
        const unsigned sum = r + g + b;
        link::AppendMeasurementRow(&text,
                                   {r, g, b, static_cast<uint16_t>(r * 4095u / sum),
                                    static_cast<uint16_t>(g * 4095u / sum),
                                    static_cast<uint16_t>(sum / 3), uint16_t(i % 5000 ? 0 : 255)},
                                   start + std::chrono::milliseconds(100LL * i));
        if (text.size() > (1 << 20)) {
            out << text;
            text.clear();
        }
    }
    out << text;
}

double ResidentMB() {
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * double(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

void Line(const char *what, double value, const char *unit, double goal) {
    std::printf("%-64s %9.1f %-3s  goal < %5.0f %-3s  %s\n", what, value, unit, goal, unit,
                value < goal ? "met" : "MISSED");
}

rte::TrendChart *Chart() {
    return qobject_cast<rte::TrendChart *>(
        rte::CtrlWidget(trends::trends_panel, trends::id::TrendChart));
}

// The trends window so large that its chart is ChartWidth pixels wide.
void WidenChart() {
    QWidget *window = rte::PanelWidget(trends::trends_panel);
    const double scale = double(ChartWidth) / Chart()->width() * window->width() / 1270.0;
    window->resize(qRound(1270 * scale), qRound(760 * scale));
    rte::ProcessSystemEvents();
    Chart()->repaint();
}

void Wheel(QPointF at, int delta) {
    QWheelEvent e(at, Chart()->mapToGlobal(at), {}, {0, delta}, Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(Chart(), &e);
}

void Drag(QPointF from, QPointF to) {
    for (auto [type, at, buttons] : {std::tuple{QEvent::MouseButtonPress, from, Qt::LeftButton},
                                     std::tuple{QEvent::MouseMove, to, Qt::LeftButton},
                                     std::tuple{QEvent::MouseButtonRelease, to, Qt::NoButton}}) {
        QMouseEvent e(type, at, Chart()->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(Chart(), &e);
    }
}

} // namespace

int main(int argc, char **argv) {
    if (!bench::OpenMainPanel(argc, argv)) return 1;
    bench::ShowMainPanel();
    QTemporaryDir dir;
    const std::string path = dir.filePath("day.csv").toStdString();
    WriteDay(path);
    trends::OpenTrends(); // the window as the operator opens it first: live
    rte::ProcessSystemEvents();

    const double before = ResidentMB();
    QElapsedTimer t;
    t.start();
    if (!trends::OpenTrendsWith(path)) return 1;
    Chart()->repaint();
    const double openMs = t.nsecsElapsed() / 1e6;
    const double added = ResidentMB() - before;
    std::printf("%lld rows read, chart %d px wide for the first draw\n",
                static_cast<long long>(Chart()->Data()->Size()), Chart()->width());
    Line("recording opened, read and first drawn", openMs, "ms", 1500);
    Line("memory added by the recording (resident, after the first draw)", added, "MB", 100);

    WidenChart();
    const QRect area = Chart()->PlotArea();
    const QPointF at(area.left() + area.width() * 0.4, area.center().y());
    std::vector<double> zoom, pan;
    for (int run = 0; run <= Runs; ++run) {
        t.start();
        Wheel(at, run % 2 ? -120 : 120);
        Chart()->repaint();
        if (run > 0) zoom.push_back(t.nsecsElapsed() / 1e6);
    }
    Wheel(at, 360);
    for (int run = 0; run <= Runs; ++run) {
        t.start();
        Drag(at, at + QPointF(run % 2 ? -40 : 40, 0));
        Chart()->repaint();
        if (run > 0) pan.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(zoom.begin(), zoom.end());
    std::sort(pan.begin(), pan.end());
    std::printf("chart %d px wide for zoom and pan, %d runs each, worst shown\n", Chart()->width(),
                Runs);
    Line("redraw after a wheel zoom (statistics included), worst", zoom.back(), "ms", 30);
    Line("redraw after a drag (statistics included), worst", pan.back(), "ms", 30);
    std::printf("%-64s %9.1f ms / %.1f ms\n", "medians of zoom / pan", zoom[zoom.size() / 2],
                pan[pan.size() / 2]);
    trends::ResetTrendsWindowState();
    rte::DiscardPanel(panel::panel);
    rte::CloseCVIRTE();
    return 0;
}

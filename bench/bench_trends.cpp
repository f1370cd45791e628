// TRENDS on recordings at the line rate, made here in a temporary folder: a
// day (864,000 rows, ten a second) and a week of seven daily files
// (6,048,000 rows). Prints, each against its goal: the time to open, read
// and first draw the day and the memory it adds; the redraw after a zoom and
// after a pan with the chart 1920 pixels wide; with one-minute subgroups the
// change of the subgroup size and of the rules, each worked out and drawn
// again, and BASELINE over the whole day; then the week opened with
// one-minute subgroups, its time and the memory it adds.
#include "bench/bench_support.h"
#include "link/measurement_row.h"
#include "rte/registry.h"
#include "rte/trend.h"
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
constexpr int Days = 7;
constexpr int ChartWidth = 1920;
constexpr int Runs = 50, SettingRuns = 10;

// A slow drift, noise and a lamp that ages, as a line shows in a day.
void WriteDay(const std::string &path, link::LocalTime start) {
    std::ofstream out(path, std::ios::binary);
    std::string text = link::MeasurementHeader;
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
                                    static_cast<uint16_t>(sum / 3), uint16_t(i % 5000 ? 3 : 255)},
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
    std::printf("%-64s %9.1f %-3s  goal <= %5.0f %-3s  %s\n", what, value, unit, goal, unit,
                value <= goal ? "met" : "MISSED");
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

// A control set and committed as the operator does it, and the chart drawn.
void Operate(int control, int value) {
    rte::SetCtrlVal(trends::trends_panel, control, value);
    rte::detail::RaiseCtrlEvent(trends::trends_panel, control, rte::EventCommit);
    Chart()->repaint();
}

// The worst of `runs` timings of step(run), run counted from 1, after one
// run to warm up; prepare(run) goes before each, untimed.
template <class Step, class Prepare = void (*)(int)>
double Worst(
    int runs, Step step, Prepare prepare = [](int) {}) {
    prepare(0);
    step(0);
    double worst = 0;
    for (int run = 1; run <= runs; ++run) {
        prepare(run);
        QElapsedTimer t;
        t.start();
        step(run);
        worst = std::max(worst, t.nsecsElapsed() / 1e6);
    }
    return worst;
}

void ZoomAndPan() {
    const QRect area = Chart()->PlotArea();
    const QPointF at(area.left() + area.width() * 0.4, area.center().y());
    std::printf("chart %d px wide for zoom and pan, %d runs each, worst shown\n", Chart()->width(),
                Runs);
    Line("redraw after a wheel zoom (statistics included), worst",
         Worst(Runs,
               [&](int run) {
                   Wheel(at, run % 2 ? -120 : 120);
                   Chart()->repaint();
               }),
         "ms", 30);
    Wheel(at, 360);
    Line("redraw after a drag (statistics included), worst",
         Worst(Runs,
               [&](int run) {
                   Drag(at, at + QPointF(run % 2 ? -40 : 40, 0));
                   Chart()->repaint();
               }),
         "ms", 30);
    rte::ShowAllTrend(trends::trends_panel, trends::id::TrendChart);
}

void ControlCharts() {
    using namespace trends;
    std::printf("chart %d px wide, one-minute subgroups (1,440), %d runs each, worst shown\n",
                Chart()->width(), SettingRuns);
    Line("subgroup size changed (10 min / 1 min): worked out and drawn",
         Worst(SettingRuns, [](int run) { Operate(id::TrendsSubgroup, run % 2 ? 600000 : 60000); }),
         "ms", 50);
    Line("BASELINE over the whole day: limits, rules, drawn",
         Worst(
             SettingRuns, [](int) { Operate(id::TrendsBaseline, 1); },
             [](int) { Operate(id::TrendsBaseline, 0); }),
         "ms", 100);
    Line("a rule switched (2 of 3): flags worked out and drawn",
         Worst(SettingRuns, [](int run) { Operate(id::TrendsRuleTwoOfThree, run % 2); }), "ms", 50);
}

} // namespace

int main(int argc, char **argv) {
    if (!bench::OpenMainPanel(argc, argv)) return 1;
    bench::ShowMainPanel();
    QTemporaryDir dir;
    const link::LocalTime monday = link::ToLocalTime(std::chrono::system_clock::now());
    std::vector<std::string> week;
    for (int day = 0; day < Days; ++day) {
        week.push_back(dir.filePath(QString("line-%1.csv").arg(day)).toStdString());
        WriteDay(week.back(), monday + std::chrono::hours(24 * day));
    }
    trends::OpenTrends(); // the window as the operator opens it first: live
    rte::ProcessSystemEvents();

    double before = ResidentMB();
    QElapsedTimer t;
    t.start();
    if (!trends::OpenTrendsWith(week[0])) return 1;
    Chart()->repaint();
    const double openMs = t.nsecsElapsed() / 1e6;
    std::printf("%lld rows read, chart %d px wide for the first draw, one-minute subgroups\n",
                static_cast<long long>(Chart()->Data()->Size()), Chart()->width());
    Line("recording opened, read and first drawn", openMs, "ms", 1500);
    Line("memory added by the recording (resident, after the first draw)", ResidentMB() - before,
         "MB", 100);
    WidenChart();
    ControlCharts();
    Operate(trends::id::TrendsSubgroup, 0);
    ZoomAndPan();
    Operate(trends::id::TrendsSubgroup, 60000);

    rte::detail::RaiseCtrlEvent(trends::trends_panel, trends::id::TrendsLive, rte::EventCommit);
    before = ResidentMB();
    t.start();
    if (!trends::OpenRecordings(week)) return 1;
    Chart()->repaint();
    const double weekMs = t.nsecsElapsed() / 1e6;
    std::printf("a week: %d daily files, %lld rows\n", Days,
                static_cast<long long>(Chart()->Data()->Size()));
    Line("week opened with one-minute subgroups, read and first drawn", weekMs, "ms", 2000);
    Line("memory added by the week (resident, after the first draw)", ResidentMB() - before, "MB",
         150);
    trends::ResetTrendsWindowState();
    rte::DiscardPanel(panel::panel);
    rte::CloseCVIRTE();
    return 0;
}

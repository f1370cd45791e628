// The trends tests: the main panel loaded, the trends window and the live
// history as at start-up, and recordings written into a temporary folder.
#pragma once

#include "link/measurement_row.h"
#include "rte/panel.h"
#include "rte/registry.h"
#include "rte/trend.h"
#include "rte/trend_chart.h"
#include "tests/support/sim_fixture.h"
#include "trends/ids.h"
#include "trends/live_history.h"
#include "trends/window.h"

#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <string>

namespace trendstest {

namespace rte = varnik::rte;
namespace link = varnik::link;
namespace trends = varnik::trends;
namespace spc = varnik::spc;
namespace tid = varnik::trends::id;

// 2024-03-05 14:00:00 plus `ms` milliseconds.
inline link::LocalTime At(int64_t ms) {
    using namespace std::chrono;
    return local_days{year{2024} / 3 / 5} + hours{14} + milliseconds{ms};
}

// A REC file's text: a row every `step` ms with the values row(i).
inline std::string RecText(int rows, const std::function<link::RowValues(int)> &row,
                           int64_t step = 100) {
    std::string text = link::MeasurementHeader;
    for (int i = 0; i < rows; ++i)
        link::AppendMeasurementRow(&text, row(i), At(step * i));
    return text;
}

// Values that follow from RED, GREEN and BLUE as a sensor's do.
inline link::RowValues Plausible(uint16_t r, uint16_t g, uint16_t b, uint16_t cno = 0) {
    const unsigned sum = r + g + b;
    return {r,
            g,
            b,
            static_cast<uint16_t>(r * 4095u / sum),
            static_cast<uint16_t>(g * 4095u / sum),
            static_cast<uint16_t>(sum / 3),
            cno};
}

class TrendsTest : public testenv::PanelTest {
  protected:
    // The window goes with the panel it was opened beside.
    void TearDown() override {
        trends::ResetTrendsWindowState();
        PanelTest::TearDown();
    }
    std::string Write(const char *name, const std::string &text) {
        const std::string path = dir.filePath(name).toStdString();
        testenv::WriteFile(path, text);
        return path;
    }
    static std::string Text(int control) {
        std::string text;
        rte::GetCtrlVal(trends::trends_panel, control, &text);
        return text;
    }
    static rte::TrendChart *Chart() {
        return qobject_cast<rte::TrendChart *>(
            rte::CtrlWidget(trends::trends_panel, tid::TrendChart));
    }
    static void Click(int control) {
        QTest::mouseClick(rte::CtrlWidget(trends::trends_panel, control), Qt::LeftButton);
    }
    // Sets a control as the operator would and commits it.
    static void Choose(int control, int value) {
        rte::SetCtrlVal(trends::trends_panel, control, value);
        rte::detail::RaiseCtrlEvent(trends::trends_panel, control, rte::EventCommit);
    }
    // The names of the chart's lanes, top to bottom.
    static std::vector<std::string> LaneNames() {
        std::vector<std::string> names;
        for (const rte::TrendLane &lane : Chart()->Lanes())
            names.push_back(lane.name.toStdString());
        return names;
    }
    QTemporaryDir dir;
};

} // namespace trendstest

// The graph tests work on the graphs of the loaded main panel, with the
// graphs' callbacks replaced by a recorder of their events, and look at what
// the widgets draw.
#pragma once

#include "app/routing.h"
#include "app/startup.h"
#include "panel/globals.h"
#include "panel/ids.h"
#include "rte/graph.h"
#include "rte/graph_widget.h"
#include "rte/panel.h"
#include "rte/strip_chart.h"
#include "tests/support/test_env.h"

#include <QImage>
#include <vector>

namespace charttest {

namespace rte = varnik::rte;
namespace id = varnik::panel::id;

inline std::vector<int> events; // events raised on the graphs' callbacks

inline int RecordEvent(int, int, int event, void *, int, int) {
    events.push_back(event);
    return 0;
}

class ChartTest : public testenv::PanelTest {
  protected:
    void SetUp() override {
        events.clear();
        const rte::CallbackEntry recorders[] = {{"CBF_GraphData1", &RecordEvent},
                                                {"CBF_GraphData2", &RecordEvent},
                                                {"CBF_GraphRaw1", &RecordEvent}};
        rte::RegisterCallbacks(recorders);
        PanelTest::SetUp();
    }
    void TearDown() override {
        PanelTest::TearDown();
        varnik::app::RegisterRouting();
    }

    static int Panel() { return varnik::panel::panel; }
    static rte::GraphWidget *Graph(int control) {
        return qobject_cast<rte::GraphWidget *>(rte::CtrlWidget(Panel(), control));
    }
    static rte::StripChart *Chart() {
        return qobject_cast<rte::StripChart *>(rte::CtrlWidget(Panel(), id::GraphRaw1));
    }
    static QImage Render(int control) {
        return rte::CtrlWidget(Panel(), control)->grab().toImage();
    }
    // True when a pixel within one pixel of at has the colour rgb: lines are
    // drawn without smoothing, so they may fall on either neighbour.
    static bool ColourNear(const QImage &image, QPointF at, int rgb) {
        const QPoint c = at.toPoint();
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (image.valid(c.x() + dx, c.y() + dy) &&
                    (image.pixel(c.x() + dx, c.y() + dy) & 0xFFFFFF) == static_cast<uint>(rgb))
                    return true;
        return false;
    }
    static int Pixel(const QImage &image, QPoint at) { return image.pixel(at) & 0xFFFFFF; }
    // The colour plane's colour at a pixel of the plot area.
    static int PlaneAt(const rte::detail::AxisMap &map, QPoint at) {
        const QPointF axis = map.ToAxis(at);
        return static_cast<int>(rte::detail::PlaneColour(axis.x(), axis.y()) & 0xFFFFFF);
    }
};

} // namespace charttest

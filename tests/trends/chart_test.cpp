// The trend chart in the window: the wheel zooms around the pointer, a drag
// pans, a double click shows all, and a single spike among many rows stays
// in sight.
#include "spc/trend_set.h"
#include "tests/trends/trends_fixture.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <cmath>

using namespace trendstest;

namespace {

class ChartTest : public TrendsTest {
  protected:
    // A recording of `rows` rows, 100 ms apart, opened in the window.
    void Open(int rows, const std::function<link::RowValues(int)> &row) {
        ASSERT_TRUE(trends::OpenTrendsWith(Write("rec.csv", RecText(rows, row))));
        Choose(tid::TrendsSubgroup, 0); // every reading
        testenv::Settle();
    }
    static rte::TrendChart::Span View() { return Chart()->View(); }
    // The plot's left edge is the start of the view and left plus width its end, with time linear
    // in between; double keeps the fraction of a millisecond.
    static double TimeAtX(double x) {
        const QRect area = Chart()->PlotArea();
        const rte::TrendChart::Span v = View();
        return v.from + (x - area.left()) * double(v.to - v.from) / area.width();
    }
    // The delta is in Qt's eighths of a degree, 120 for one notch of a usual wheel, and a positive
    // one zooms in. sendEvent delivers at once, so the view can be read right after.
    static void Wheel(QPointF at, int delta) {
        QWheelEvent wheel(at, Chart()->mapToGlobal(at), {}, {0, delta}, Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(Chart(), &wheel);
    }
    static void Mouse(QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
        QMouseEvent e(type, at, Chart()->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(Chart(), &e);
    }
};

TEST_F(ChartTest, WheelZoomsAroundThePointerDragPansDoubleClickShowsAll) {
    Open(10000, [](int i) { return Plausible(1000 + i % 100, 2000, 600); });
    const rte::TrendChart::Span all = View();
    EXPECT_EQ(all.from, spc::ChartTime(At(0)));
    EXPECT_EQ(all.to, spc::ChartTime(At(999900)));
    const std::string statsAll = Text(tid::TrendsStats);
    EXPECT_NE(statsAll.find("10,000 readings"), std::string::npos);

    const QRect area = Chart()->PlotArea();
    // At 0.3 of the width, not in the middle, where a zoom around the view's centre would pass as
    // well.
    const QPointF at(area.left() + area.width() * 0.3, area.center().y());
    const double before = TimeAtX(at.x());
    Wheel(at, 240); // two notches in
    EXPECT_NEAR(TimeAtX(at.x()), before, 2) << "the time under the pointer stays";
    // A notch in keeps 0.8 of the span, so two keep 0.64, and one back out gives 0.64 / 0.8 = 0.8.
    // The tolerance of 2 ms leaves room for rounding.
    EXPECT_NEAR(double(View().to - View().from), 0.64 * (all.to - all.from), 2);
    EXPECT_NE(Text(tid::TrendsStats), statsAll) << "the statistics follow the view";
    Wheel(at, -120);
    EXPECT_NEAR(double(View().to - View().from), 0.8 * (all.to - all.from), 2);

    const rte::TrendChart::Span zoomed = View();
    const double perPixel = double(zoomed.to - zoomed.from) / area.width();
    // The view now starts 0.3 * 0.2 = 0.06 of the whole span after the first row. Dragging over
    // half of that, in whole pixels, keeps it clear of the first row.
    const double drag = std::floor((zoomed.from - all.from) / perPixel / 2); // room to the left
    Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
    Mouse(QEvent::MouseMove, at + QPointF(drag, 0), Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, at + QPointF(drag, 0), Qt::NoButton);
    EXPECT_NEAR(double(View().from), zoomed.from - drag * perPixel, 2) << "dragged to the right";
    Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
    Mouse(QEvent::MouseMove, at + QPointF(-5000, 0), Qt::LeftButton);
    EXPECT_EQ(View().to, all.to) << "not beyond the last row";
    Mouse(QEvent::MouseButtonRelease, at, Qt::NoButton);

    // Forty notches would shrink the span by 0.8^40, to about 106 ms, so the exact match shows
    // that it is held at the minimum.
    for (int i = 0; i < 40; ++i)
        Wheel(at, 120);
    EXPECT_EQ(View().to - View().from, rte::TrendChart::MinimumSpan);
    QTest::mouseDClick(Chart(), Qt::LeftButton, {}, at.toPoint());
    EXPECT_EQ(View(), all);
    EXPECT_EQ(Text(tid::TrendsStats), statsAll);
}

// 100,000 rows at 1000 and one at 3000: the column that holds it reaches up.
TEST_F(ChartTest, ASingleSpikeAmongManyRowsStaysVisible) {
    // A column of pixels stands for many rows, so drawing a mere sample of them would likely lose
    // the one at 3000.
    Open(100000, [](int i) {
        link::RowValues v{1000, 1000, 1000, 1000, 1000, 1000, 0};
        if (i == 54321) v[3] = 3000; // X
        return v;
    });
    const QImage image = Chart()->grab().toImage();
    const double ratio = image.devicePixelRatio();
    const QRect lane = Chart()->LaneArea(0); // X
    // The top fifth of the lane, kept 2 pixels clear of its edges. Rows at 1000 lie far below, so
    // the curve's colour here comes from the spike. Chart areas are in logical pixels and are
    // scaled by ratio to match the image.
    const QRect top(QPointF(lane.topLeft() * ratio).toPoint() + QPoint(2, 2),
                    QSize(qRound(lane.width() * ratio) - 4, qRound(lane.height() * ratio / 5)));
    int columns = 0; // of device pixels
    // A column counts once however many of its pixels match; the mask drops alpha.
    for (int x = top.left(); x <= top.right(); ++x)
        for (int y = top.top(); y <= top.bottom(); ++y)
            if ((image.pixel(x, y) & 0xFFFFFF) == 0x8000C0) {
                ++columns;
                break;
            }
    EXPECT_GE(columns, 1) << "the spike reaches the top of the X lane";
    EXPECT_LE(columns, 3 * ratio) << "in its own column only";
}

// The view that ends at the newest row moves on with the live rows.
TEST_F(ChartTest, TheLiveViewFollowsNewRows) {
    spc::TrendSet &live = trends::LiveHistory();
    for (int i = 0; i < 600; ++i)
        live.Append({At(100 * i), Plausible(1000, 2000, 600)});
    trends::OpenTrends();
    const rte::TrendChart::Span all = View();
    // The view reached from the first row to the newest, so it grows to 60 s and its start stays.
    live.Append({At(60000), Plausible(1000, 2000, 600)});
    Chart()->DataChanged();
    EXPECT_EQ(View().to, spc::ChartTime(At(60000))) << "all rows stay in view";
    EXPECT_EQ(View().from, all.from);

    // Starts 10 s in and ends at the newest row: the view keeps its 50 s and moves on by the 1 s
    // that the new row adds.
    Chart()->SetView({all.from + 10000, spc::ChartTime(At(60000))});
    live.Append({At(61000), Plausible(1000, 2000, 600)});
    Chart()->DataChanged();
    EXPECT_EQ(View().from, all.from + 11000) << "the view at the end moves on";
    Chart()->SetView({all.from, all.from + 5000});
    live.Append({At(62000), Plausible(1000, 2000, 600)});
    Chart()->DataChanged();
    EXPECT_EQ(View().from, all.from) << "a view of the past stays";
}

} // namespace

// The trend chart control: lanes of values over one shared time axis, one
// lane above the other. Each pixel column shows the lowest and the highest
// value of the rows that fall into it, so that a single spike among a day's
// rows stays visible. The operator zooms the time axis with the wheel around
// the pointer, pans by dragging and shows every row with a double click; each
// of these raises the control's value-changed event. Markers of events stand
// above the lanes; resting the pointer on one names it.
#pragma once

#include "rte/plot_frame.h"
#include "rte/trend_lane.h"

#include <QPixmap>
#include <QWidget>
#include <memory>
#include <vector>

namespace varnik::rte {

class TrendChart : public QWidget {
    Q_OBJECT

  public:
    // The shortest span the operator can zoom to, in milliseconds.
    static constexpr int64_t MinimumSpan = 2000;
    // Rows further apart are not joined by a line.
    static constexpr int64_t GapSpan = TrendData::GapSpan;

    struct Span {
        int64_t from = 0, to = 0; // times of the left and the right edge
        bool operator==(const Span &) const = default;
    };

    explicit TrendChart(QWidget *parent = nullptr);

    // The rows whose times the axis spans; every row is shown. The lanes
    // stay as they are.
    void SetData(std::shared_ptr<const TrendData> data);
    const TrendData *Data() const { return data_.get(); }
    // Rows were appended or dropped. A view of every row, or one that ends at
    // the newest row, moves on with the new rows; any other stays.
    void DataChanged();

    void SetLanes(std::vector<TrendLane> lanes);
    const std::vector<TrendLane> &Lanes() const { return lanes_; }
    void SetMarkers(std::vector<TrendMarker> markers);
    // The text of the marker at x, widget pixels; empty where there is none.
    QString MarkerAt(double x) const;

    Span View() const { return span_; }
    void SetView(Span span); // kept within the rows' times
    void ShowAll();

    // Where lane `lane` is drawn, and the area of all lanes, in widget pixels.
    QRect LaneArea(int lane) const;
    QRect PlotArea() const;

    // What the chart shows with lines of title text above it (wrapped where
    // they are wider): at its size on the screen, or in an image of `pixels`
    // device pixels, the title included, drawn as the chart would be at that
    // size.
    QImage Image(const QStringList &title, QSize pixels = {});

  protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void changeEvent(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

  private:
    Span Extent() const; // the rows' times, at least MinimumSpan wide
    int64_t NewestTime() const;
    Span Fitted(Span span) const;
    void OperatorView(Span span);
    void Invalidate();
    void Render();
    double TimeAt(double x) const;
    double XAt(int64_t time) const;

    std::shared_ptr<const TrendData> data_;
    std::vector<TrendLane> lanes_;
    std::vector<TrendMarker> markers_;
    Span span_;
    bool showsAll_ = true;
    int64_t lastTime_ = 0; // of the newest row when the view last followed the rows
    QPixmap cache_;
    bool cacheValid_ = false;
    double dragX_ = -1; // where a drag started, -1 when none
    Span dragSpan_;
};

} // namespace varnik::rte

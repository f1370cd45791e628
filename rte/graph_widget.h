// The graph control: the X/Y colour plane, painted in the colours its points
// stand for, with manual axis ranges, line, dot, arc and text plots over it
// and cursor 1, which the operator moves with the mouse and the arrow keys.
#pragma once

#include "rte/graph.h"
#include "rte/plot_frame.h"

#include <QPixmap>
#include <QWidget>
#include <vector>

namespace varnik::rte {

class GraphWidget : public QWidget {
    Q_OBJECT

  public:
    explicit GraphWidget(QWidget *parent = nullptr);

    detail::AxisRange Range(int axis) const { return axis == XAxis ? x_ : y_; }
    bool SetRange(int axis, double min, double max);

    int AddPlot(PlotInfo plot);
    bool DeletePlot(int handle); // AllPlots deletes every plot
    bool SetPlotThickness(int handle, int thickness);
    std::vector<PlotInfo> Plots() const;

    QPointF Cursor() const { return cursor_; }
    void SetCursor(QPointF position); // a program move: raises no event
    bool CursorGreyed() const { return cursorGreyed_; }
    void SetCursorGreyed(bool greyed);

    // Axis units the cursor moves for an arrow key with Shift.
    static constexpr double CoarseStep = 10.0;

    // Axis units to widget pixels with the current size and ranges.
    detail::AxisMap Map() const;

  protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

  private:
    struct Plot {
        int handle;
        PlotInfo info;
    };

    void Invalidate();
    void RenderPlots();
    void DrawPlot(QPainter &p, const detail::AxisMap &map, const PlotInfo &plot) const;
    void DrawText(QPainter &p, const detail::AxisMap &map, const PlotInfo &plot) const;
    void DrawDots(QPainter &p, const detail::AxisMap &map, const PlotInfo &plot) const;
    void DrawCursor(QPainter &p, const detail::AxisMap &map) const;
    // The pixels the cross covers at this position, its white edge included.
    QRect CursorRect(QPointF position) const;
    void OperatorMove(QPointF position);

    detail::AxisRange x_, y_;
    std::vector<Plot> plots_;
    int nextHandle_ = 1;
    QPointF cursor_{2047.5, 2047.5};
    bool cursorGreyed_ = false;
    QPixmap plotCache_; // frame and plots; the cursor is drawn over it
    bool cacheValid_ = false;
    QImage plane_; // the colour plane under the plots, for planeMap_
    detail::AxisMap planeMap_;
};

} // namespace varnik::rte

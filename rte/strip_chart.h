// The strip chart control: seven traces that scroll from right to left, the
// newest point at the right-hand end.
#pragma once

#include "rte/plot_frame.h"

#include <QPixmap>
#include <QWidget>
#include <array>
#include <optional>
#include <vector>

namespace varnik::rte {

class StripChart : public QWidget {
    Q_OBJECT

  public:
    static constexpr int Traces = 7;

    explicit StripChart(QWidget *parent = nullptr);

    // Appends one point to every trace per group of Traces values; values
    // [start, n) are read, with skip values left out after every group.
    void Append(const double *values, int n, int start, int skip);

    // The number of points across the width; a trace holds no more than that.
    int PointsPerScreen() const { return pointsPerScreen_; }
    bool SetPointsPerScreen(int points);

    // Traces are numbered from 1.
    bool TraceVisible(int trace) const { return visible_[trace - 1]; }
    void SetTraceVisible(int trace, bool visible);
    const std::vector<double> &Points(int trace) const { return points_[trace - 1]; }

    // The Y range; false unless both ends are finite and min is below max.
    detail::AxisRange YRange() const { return yRange_; }
    bool SetYRange(double min, double max);
    // With a label, values above the Y range are drawn in a band of that name
    // at the top edge, above the plot area; an empty label removes the band.
    QString TopBand() const { return topBand_; }
    void SetTopBand(const QString &label);

    // The plot area below the band, if any.
    detail::AxisMap Map() const;
    QRect BandArea() const;

  protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void changeEvent(QEvent *event) override;

  private:
    // Where the plot area and the band lie, and how wide lines are: they
    // change only with the size, the font, the Y range and the band, and a
    // live chart is painted every cycle.
    struct Layout {
        QRect area, band;
        double lineWidth = 1;
    };
    const Layout &Laid() const;
    void Invalidate(); // the layout and the frame are to be made anew

    void Trim();
    void DrawBand(QPainter &p) const;
    void DrawTrace(QPainter &p, const detail::AxisMap &map, int trace) const;

    int pointsPerScreen_ = 100;
    std::array<std::vector<double>, Traces> points_;
    std::array<bool, Traces> visible_;
    detail::AxisRange yRange_;
    QString topBand_;
    QPixmap frameCache_; // frame, grid and labels: they change only with the size
    mutable std::optional<Layout> layout_;
};

} // namespace varnik::rte

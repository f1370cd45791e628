// The panel drawn as one picture at any window size. Every widget placed on a
// panel keeps its design geometry and font size: the panel file's, or what the
// program set in the panel's pixels and points. The window shows them all
// scaled by one factor and centred, with even margins where the window's shape
// differs from the panel's. Not for use outside rte.
#pragma once

#include "rte/placement.h"

#include <QPointF>
#include <QPointer>
#include <QProxyStyle>
#include <QRect>
#include <vector>

class QWidget;

namespace varnik::rte::detail {

// The factor that fits a panel of size panel into a window of size window.
double FitScale(QSize panel, QSize window);

// A window's first size: the panel's when it fits into room, else the largest
// size in the panel's proportions that does.
QSize StartSize(QSize panel, QSize room);

// The scale at which the panel that widget lies on is shown; 1 off any panel.
double PanelScale(const QWidget &widget);

// The look of the controls, with the sizes that the style draws in pixels
// (check boxes, sliders, scroll bars) following the scale of the panel.
class PanelStyle : public QProxyStyle {
  public:
    using QProxyStyle::QProxyStyle;
    int pixelMetric(PixelMetric metric, const QStyleOption *option,
                    const QWidget *widget) const override;
};

class PanelScaling : public QObject {
  public:
    // Takes the window's size and the geometry and font of every widget on it
    // as the design, and follows the window's size from now on.
    explicit PanelScaling(QWidget *window);

    QSize PanelSize() const { return panel_; }
    double Scale() const { return scale_; }

    // A widget placed on the window at run time, at its design geometry.
    void Add(QWidget *widget);

    // Design values; a widget that is not on the panel is taken as it is.
    QRect Design(const QWidget *widget) const;
    double PointSize(const QWidget *widget) const;
    void Move(QWidget *widget, int left, int top);
    void Resize(QWidget *widget, QSize size);
    void SetPointSize(QWidget *widget, double points);
    // The widget's size follows its text from now on; a label that wraps its
    // words keeps its box instead and flows the text inside it.
    void FitText(QWidget *widget);

    // Sizes and places the window on its screen for its first showing: the
    // start size for the screen's available area, centred in it, or where
    // `place` says. Later showings keep where the operator left it.
    void PlaceOnScreen();
    void PlaceOnScreen(const Placement &place);

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    struct Placed {
        QPointer<QWidget> widget;
        QRect rect;      // design geometry
        double fontSize; // design font size, in points or (pixelFont) pixels
        bool pixelFont;
        bool fitsText = false;
    };

    Placed *Find(const QWidget *widget);
    const Placed *Find(const QWidget *widget) const;
    void Apply();
    void Place(const Placed &placed) const;
    QPoint ToWindow(QPoint design) const;

    QWidget *window_;
    QSize panel_;
    double scale_ = 1.0;
    QPointF origin_; // where the panel's top left corner lies in the window
    bool placedOnScreen_ = false;
    std::vector<Placed> placed_;
};

} // namespace varnik::rte::detail

/*
 * Keeps a design rectangle and font size for each registered widget and derives the shown ones
 * from them, so rounding does not build up over repeated resizes. A resize of the window passes
 * through the event filter to Apply, which works out scale and origin and places every widget
 * again. The setters change the design record first and then place that one widget. The scale is
 * also published as a property of the window, where PanelStyle finds it without knowing the
 * PanelScaling object.
 */
#include "rte/scaling.h"

#include "rte/elided_label.h"

#include <QEvent>
#include <QLabel>
#include <QScreen>
#include <QStyleOption>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace varnik::rte::detail {

namespace {

constexpr char ScaleProperty[] = "varnikPanelScale";

// The smallest window: a third of the panel, or less on a screen too small for that.
constexpr int MinimumDivisor = 3;

} // namespace

// The smaller ratio wins, so both sides fit: 800x600 in a 1200x750 window gives min(1.5, 1.25) =
// 1.25, and Apply leaves margins of 100 left and right. An empty size counts as scale 1.
double FitScale(QSize panel, QSize window) {
    if (panel.isEmpty() || window.isEmpty()) return 1.0;
    return std::min(double(window.width()) / panel.width(),
                    double(window.height()) / panel.height());
}

// In whole numbers, rounded down, so the window never reaches beyond the room.
QSize StartSize(QSize panel, QSize room) {
    if (room.width() >= panel.width() && room.height() >= panel.height()) return panel;
    if (panel.isEmpty() || room.isEmpty()) return room.expandedTo({1, 1});
    const qint64 w = panel.width(), h = panel.height();
    // Compares the proportions by cross-multiplying in 64 bits, without fractions. Panel 1000x800
    // in room 900x600: 720000 > 600000, so the height decides and the result is 750x600.
    if (room.width() * h <= room.height() * w) // the width decides
        return {room.width(), std::max(1, int(room.width() * h / w))};
    return {std::max(1, int(room.height() * w / h)), room.height()};
}

double PanelScale(const QWidget &widget) {
    const QVariant scale = widget.window()->property(ScaleProperty);
    return scale.isValid() ? scale.toDouble() : 1.0;
}

int PanelStyle::pixelMetric(PixelMetric metric, const QStyleOption *option,
                            const QWidget *widget) const {
    const int size = QProxyStyle::pixelMetric(metric, option, widget);
    switch (metric) {
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight:
    case PM_CheckBoxLabelSpacing:
    case PM_RadioButtonLabelSpacing:
    case PM_SliderThickness:
    case PM_SliderLength:
    case PM_SliderControlThickness:
    case PM_SliderTickmarkOffset:
    case PM_ScrollBarExtent:
    case PM_ScrollBarSliderMin:
    case PM_HeaderMargin:
        // Some metrics are asked for with the option alone.
        if (!widget && option) widget = qobject_cast<const QWidget *>(option->styleObject);
        // With neither a widget nor a style object that is one, the panel is unknown and the size
        // stays unscaled.
        return widget ? qRound(size * PanelScale(*widget)) : size;
    default: return size;
    }
}

PanelScaling::PanelScaling(QWidget *window)
    : QObject(window), window_(window), panel_(window->size()) {
    // Direct children only: their geometry is relative to the window, as ToWindow needs. The
    // window must already have its design size and its widgets.
    for (QWidget *child : window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        Add(child);
    window->setProperty(ScaleProperty, scale_);
    window->setMinimumSize(panel_ / MinimumDivisor);
    window->installEventFilter(this);
}

void PanelScaling::Add(QWidget *widget) {
    const QFont font = widget->font();
    // Qt reports a point size of -1 for a font set in pixels, so the unit is kept with the number.
    const bool pixels = font.pointSizeF() <= 0;
    placed_.push_back(
        {widget, widget->geometry(), pixels ? font.pixelSize() : font.pointSizeF(), pixels});
    Place(placed_.back());
}

// The pointer leads into placed_, so it holds only until Add or Apply changes the vector.
PanelScaling::Placed *PanelScaling::Find(const QWidget *widget) {
    auto it = std::find_if(placed_.begin(), placed_.end(),
                           [widget](const Placed &p) { return p.widget == widget; });
    return it == placed_.end() ? nullptr : &*it;
}

const PanelScaling::Placed *PanelScaling::Find(const QWidget *widget) const {
    return const_cast<PanelScaling *>(this)->Find(widget);
}

QRect PanelScaling::Design(const QWidget *widget) const {
    const Placed *p = Find(widget);
    return p ? p->rect : widget->geometry();
}

double PanelScaling::PointSize(const QWidget *widget) const {
    const Placed *p = Find(widget);
    return p && !p->pixelFont ? p->fontSize : widget->font().pointSizeF();
}

void PanelScaling::Move(QWidget *widget, int left, int top) {
    Placed *p = Find(widget);
    if (!p) return widget->move(left, top);
    p->rect.moveTo(left, top);
    Place(*p);
}

void PanelScaling::Resize(QWidget *widget, QSize size) {
    Placed *p = Find(widget);
    if (!p) return widget->resize(size);
    p->rect.setSize(size);
    // An explicit size ends an earlier FitText; otherwise Place would ignore the new size.
    p->fitsText = false;
    Place(*p);
}

void PanelScaling::SetPointSize(QWidget *widget, double points) {
    Placed *p = Find(widget);
    if (!p) {
        QFont font = widget->font();
        font.setPointSizeF(points);
        return widget->setFont(font);
    }
    p->fontSize = points;
    p->pixelFont = false;
    Place(*p);
}

void PanelScaling::FitText(QWidget *widget) {
    if (auto *label = qobject_cast<QLabel *>(widget);
        label && (label->wordWrap() || qobject_cast<ElidedLabel *>(label)))
        return;
    Placed *p = Find(widget);
    if (!p) return widget->adjustSize();
    p->fitsText = true;
    Place(*p);
}

// The window's own frame is not known before it is shown; the allowance
// keeps the title bar on the screen.
void PanelScaling::PlaceOnScreen() {
    // Without a screen nothing is marked as placed, so a later call can still do it.
    if (QScreen *screen = window_->screen())
        PlaceOnScreen(Centred(panel_, screen->availableGeometry()));
}

void PanelScaling::PlaceOnScreen(const Placement &place) {
    if (placedOnScreen_) return;
    placedOnScreen_ = true;
    // The minimum is lowered first, since resize cannot go below it: with a minimum of 300x200, a
    // place of 250x400 makes it 250x200.
    window_->setMinimumSize(window_->minimumSize().boundedTo(place.size));
    window_->resize(place.size);
    window_->move(place.at);
}

bool PanelScaling::eventFilter(QObject *watched, QEvent *event) {
    if (watched == window_ && event->type() == QEvent::Resize) Apply();
    return false;
}

// Runs once per window size: every widget is placed again only when the scale
// or the margins change.
void PanelScaling::Apply() {
    const double scale = FitScale(panel_, window_->size());
    const QPointF origin((window_->width() - panel_.width() * scale) / 2,
                         (window_->height() - panel_.height() * scale) / 2);
    if (scale == scale_ && origin == origin_) return;
    scale_ = scale;
    origin_ = origin;
    // Published before the widgets are placed, so that style metrics asked for meanwhile already
    // use the new scale.
    window_->setProperty(ScaleProperty, scale_);
    std::erase_if(placed_, [](const Placed &p) { return !p.widget; });
    for (const Placed &p : placed_)
        Place(p);
}

// Both edges of a rectangle are scaled, so neighbours that touch in the
// design still touch at any scale.
QPoint PanelScaling::ToWindow(QPoint design) const {
    return {int(std::lround(origin_.x() + design.x() * scale_)),
            int(std::lround(origin_.y() + design.y() * scale_))};
}

void PanelScaling::Place(const Placed &placed) const {
    QWidget *w = placed.widget;
    if (!w) return;
    QFont font = w->font();
    if (placed.pixelFont)
        font.setPixelSize(std::max(1, int(std::lround(placed.fontSize * scale_))));
    else
        font.setPointSizeF(placed.fontSize * scale_);
    // The font comes before the geometry because adjustSize below measures the text with it.
    if (font != w->font()) w->setFont(font);
    const QPoint topLeft = ToWindow(placed.rect.topLeft());
    if (placed.fitsText) {
        w->move(topLeft);
        w->adjustSize();
    } else {
        // QRect's bottomRight lies inside the rectangle, hence the added 1. At scale 1.5 and
        // origin 0, a widget at x 10, 11 wide, spans 15 to 32, and its neighbour at x 21 starts at
        // 32.
        const QPoint end = ToWindow(placed.rect.bottomRight() + QPoint(1, 1));
        w->setGeometry(QRect(topLeft, QSize(end.x() - topLeft.x(), end.y() - topLeft.y())));
    }
}

} // namespace varnik::rte::detail

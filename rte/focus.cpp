// The keyboard focus decides which control the operator means. A wheel turn
// changes a ring, number field or slider only once the operator has clicked
// into it or tabbed to it; passing over it with the mouse changes nothing. A
// control that is hidden or sent behind the others takes no keys.
#include "rte/registry.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>

namespace varnik::rte::detail {

namespace {

bool HasFocus(const QWidget *w) {
    return w->hasFocus() || w->isAncestorOf(QApplication::focusWidget());
}

class FocusGuard : public QObject {
  public:
    FocusGuard(int panel, int control, QWidget *widget)
        : QObject(widget), panel_(panel), control_(control), widget_(widget) {}

    bool eventFilter(QObject *, QEvent *event) override {
        switch (event->type()) {
        case QEvent::Wheel: return TakesValues() && !HasFocus(widget_);
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            if (InView()) return false;
            YieldFocus(widget_);
            return true;
        default: return false;
        }
    }

  private:
    bool TakesValues() const {
        return qobject_cast<QComboBox *>(widget_) || qobject_cast<QAbstractSpinBox *>(widget_) ||
               qobject_cast<QAbstractSlider *>(widget_);
    }
    bool InView() const {
        const Control *c = FindControl(panel_, control_);
        return widget_->isVisibleTo(widget_->window()) && (!c || c->zplane < BackPlane);
    }

    int panel_;
    int control_;
    QWidget *widget_;
};

} // namespace

void GuardFocus(int panel, int control, QWidget *widget) {
    widget->installEventFilter(new FocusGuard(panel, control, widget));
    // Focus by click and Tab only: a wheel turn must not hand it over, neither
    // to the control nor to a part of it such as a number field's text.
    constexpr int WheelOnly = Qt::WheelFocus & ~Qt::StrongFocus;
    QList<QWidget *> parts = widget->findChildren<QWidget *>();
    parts.append(widget);
    for (QWidget *part : parts)
        part->setFocusPolicy(Qt::FocusPolicy(part->focusPolicy() & ~WheelOnly));
}

void YieldFocus(QWidget *widget) {
    if (HasFocus(widget)) widget->window()->setFocus(Qt::OtherFocusReason);
}

} // namespace varnik::rte::detail

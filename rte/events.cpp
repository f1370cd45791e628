// Operator actions on controls become events on their callbacks. Only the
// signals Qt emits for the operator are used, or signals are blocked while the
// program writes, so a value written by the program never raises an event.
#include "rte/registry.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QShortcut>
#include <QSpinBox>

namespace varnik::rte::detail {

namespace {

// A right click anywhere on a control (its inner line edit included) raises
// the right-click event, with where it was in the control's pixels (y in
// event data 1, x in 2), and opens no context menu.
class RightClickFilter : public QObject {
  public:
    RightClickFilter(int panel, int control, QObject *parent)
        : QObject(parent), panel_(panel), control_(control) {}
    bool eventFilter(QObject *watched, QEvent *event) override {
        switch (event->type()) {
        case QEvent::ContextMenu: return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (static_cast<QMouseEvent *>(event)->button() != Qt::RightButton) return false;
            if (event->type() == QEvent::MouseButtonPress) {
                const QPoint at = static_cast<QWidget *>(watched)->mapTo(
                    static_cast<QWidget *>(parent()),
                    static_cast<QMouseEvent *>(event)->position().toPoint());
                RaiseCtrlEvent(panel_, control_, EventRightClick, at.y(), at.x());
            }
            return true;
        case QEvent::MouseButtonRelease:
            return static_cast<QMouseEvent *>(event)->button() == Qt::RightButton;
        default: return false;
        }
    }

  private:
    int panel_;
    int control_;
};

void ValueChangedAndCommit(int panel, int control) {
    RaiseCtrlEvent(panel, control, EventValueChanged);
    RaiseCtrlEvent(panel, control, EventCommit);
}

// The operator's value replaces one the control kept beyond its items or range.
void TakeOperatorValue(int panel, int control) {
    if (Control *c = FindControl(panel, control)) OperatorChanged(*c);
}

} // namespace

void ConfirmPendingEdit(QWidget *window) {
    QWidget *focus = window->focusWidget();
    while (focus && !qobject_cast<QAbstractSpinBox *>(focus))
        focus = focus->parentWidget();
    auto *spin = qobject_cast<QAbstractSpinBox *>(focus);
    if (!spin || !spin->isVisible()) return; // a closed cell editor waits to be deleted
    spin->interpretText();
    ConfirmCellEditor(spin);
}

void ConnectEvents(int panel, int control, QWidget *widget) {
    auto *filter = new RightClickFilter(panel, control, widget);
    widget->installEventFilter(filter);
    for (QWidget *child : widget->findChildren<QWidget *>())
        child->installEventFilter(filter);

    if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        // A shortcut key presses the button at once, as a click would, and
        // like a click it first confirms what the operator was typing.
        if (!button->shortcut().isEmpty()) {
            auto *shortcut = new QShortcut(button->shortcut(), button->window());
            button->setShortcut({});
            QObject::connect(shortcut, &QShortcut::activated, button, [=] {
                ConfirmPendingEdit(button->window());
                button->click();
            });
        }
        QObject::connect(button, &QAbstractButton::clicked, button, [=] {
            if (button->isCheckable())
                ValueChangedAndCommit(panel, control);
            else
                RaiseCtrlEvent(panel, control, EventCommit);
        });
    } else if (auto *combo = qobject_cast<QComboBox *>(widget)) {
        // Emitted before activated, and only for the operator's picks.
        QObject::connect(combo, &QComboBox::currentIndexChanged, combo,
                         [=] { TakeOperatorValue(panel, control); });
        QObject::connect(combo, &QComboBox::activated, combo,
                         [=] { ValueChangedAndCommit(panel, control); });
    } else if (auto *list = qobject_cast<QListWidget *>(widget)) {
        // The program writes lists with signals blocked: a change of the
        // current line is the operator's.
        QObject::connect(list, &QListWidget::currentRowChanged, list,
                         [=] { ValueChangedAndCommit(panel, control); });
    } else if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
        // A text the operator may write is taken with Enter.
        QObject::connect(edit, &QLineEdit::returnPressed, edit, [=] {
            if (!edit->isReadOnly()) RaiseCtrlEvent(panel, control, EventCommit);
        });
    } else if (auto *spin = qobject_cast<QSpinBox *>(widget)) {
        spin->setKeyboardTracking(false); // typing commits on Enter or when focus leaves
        QObject::connect(spin, &QSpinBox::valueChanged, spin, [=] {
            TakeOperatorValue(panel, control);
            ValueChangedAndCommit(panel, control);
        });
    } else if (auto *slider = qobject_cast<QAbstractSlider *>(widget)) {
        const auto commit = [=] {
            TakeOperatorValue(panel, control);
            RaiseCtrlEvent(panel, control, EventCommit);
        };
        QObject::connect(slider, &QAbstractSlider::valueChanged, slider, [=] {
            RaiseCtrlEvent(panel, control, EventValueChanged);
            if (!slider->isSliderDown()) commit();
        });
        QObject::connect(slider, &QAbstractSlider::sliderReleased, slider, commit);
    }
}

} // namespace varnik::rte::detail

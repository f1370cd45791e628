// Keys of a whole panel, such as Ctrl+Z.
#include "rte/registry.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QShortcut>

namespace varnik::rte {

using namespace detail;

namespace {

// The text field a key for `target` reaches: a line edit, or the one inside
// a spin box or a cell editor.
const QLineEdit *FieldOf(QObject *target) {
    if (auto *edit = qobject_cast<QLineEdit *>(target)) return edit;
    auto *widget = qobject_cast<QWidget *>(target);
    return widget ? widget->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

// Keeps the key from a text field of the window that holds no typing of its
// own, so that the window's shortcut gets it.
class KeyForPanel : public QObject {
  public:
    KeyForPanel(QKeySequence key, QWidget *window) : QObject(window), key_(key), window_(window) {}
    bool eventFilter(QObject *target, QEvent *event) override {
        if (event->type() != QEvent::ShortcutOverride) return false;
        auto *widget = qobject_cast<QWidget *>(target);
        if (!widget || widget->window() != window_) return false;
        if (QKeySequence(static_cast<QKeyEvent *>(event)->keyCombination()) != key_) return false;
        const QLineEdit *field = FieldOf(target);
        return field && !field->isModified();
    }

  private:
    QKeySequence key_;
    QWidget *window_;
};

} // namespace

int InstallPanelKey(int panel, const char *key, void (*action)()) {
    Panel *p = FindPanel(panel);
    if (!p) return ErrNoPanel;
    const QKeySequence sequence(QString::fromLatin1(key));
    auto *shortcut = new QShortcut(sequence, p->window.get());
    QObject::connect(shortcut, &QShortcut::activated, shortcut, action);
    qApp->installEventFilter(new KeyForPanel(sequence, p->window.get()));
    return 0;
}

} // namespace varnik::rte

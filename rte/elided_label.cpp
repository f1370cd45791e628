#include "rte/elided_label.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace varnik::rte {

bool ElidedLabel::Elided() const {
    return fontMetrics().horizontalAdvance(text()) > contentsRect().width();
}

void ElidedLabel::paintEvent(QPaintEvent *event) {
    if (!Elided()) return QLabel::paintEvent(event);
    QPainter p(this);
    const QRect box = contentsRect();
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, box.width());
    style()->drawItemText(&p, box, int(alignment()), palette(), isEnabled(), shown,
                          foregroundRole());
}

// The whole text as the tooltip, only where it is cut; a tooltip the
// program set itself goes first.
bool ElidedLabel::event(QEvent *event) {
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        auto *help = static_cast<QHelpEvent *>(event);
        if (Elided())
            QToolTip::showText(help->globalPos(), text(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QLabel::event(event);
}

} // namespace varnik::rte

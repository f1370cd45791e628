/*
 * Draws a slider that gives up a strip at its right edge, wide enough for the largest value, and
 * writes the current value there.
 */
#include "rte/value_slider.h"

#include <QPainter>
#include <QStyleOptionSlider>

namespace varnik::rte {

namespace {

constexpr int Gap = 6; // pixels between the groove and the number

} // namespace

int ValueSlider::NumberWidth() const {
    // Measured from the maximum, not the current value, so the groove keeps its length while the
    // handle moves.
    return fontMetrics().horizontalAdvance(QString::number(maximum())) + Gap;
}

void ValueSlider::initStyleOption(QStyleOptionSlider *option) const {
    QSlider::initStyleOption(option);
    option->rect.setRight(option->rect.right() - NumberWidth());
}

void ValueSlider::paintEvent(QPaintEvent *event) {
    QSlider::paintEvent(event);
    QPainter painter(this);
    const QRect room(width() - NumberWidth(), 0, NumberWidth(), height());
    style()->drawItemText(&painter, room, Qt::AlignRight | Qt::AlignVCenter, palette(), isEnabled(),
                          QString::number(value()));
}

} // namespace varnik::rte

// Values a control has no item for or that lie outside its range. A sensor
// may hold such values: the control shows them as they are and gives them
// back unchanged, so reading a parameter set and writing it again returns it
// word for word, until the operator picks or sets another value.
#include "rte/registry.h"

#include <QAbstractSlider>
#include <QComboBox>
#include <QSignalBlocker>
#include <QSpinBox>
#include <algorithm>

namespace varnik::rte::detail {

namespace {

constexpr int ExtraItemRole = Qt::UserRole + 1; // the ring's item for a value it does not list
const QColor MarkColour(0xFF, 0xE0, 0x8A);

void Mark(Control &c, const QString &why) {
    QWidget *w = c.widget;
    if (!c.kept.marked) {
        c.kept.palette = w->palette();
        c.kept.toolTip = w->toolTip();
        c.kept.marked = true;
    }
    QPalette tinted = c.kept.palette;
    for (auto role : {QPalette::Base, QPalette::Button})
        tinted.setColor(role, MarkColour);
    w->setPalette(tinted);
    w->setToolTip(why);
}

void Unmark(Control &c) {
    if (!c.kept.marked) return;
    c.kept.marked = false;
    c.widget->setPalette(c.kept.palette);
    c.widget->setToolTip(c.kept.toolTip);
}

// The index of the item listed for value; the extra item does not count.
int ListedItem(const QComboBox *ring, int value) {
    const int index = ring->findData(value);
    return index >= 0 && !ring->itemData(index, ExtraItemRole).toBool() ? index : -1;
}

void DropExtraItem(QComboBox *ring) {
    const int extra = ring->findData(true, ExtraItemRole);
    if (extra >= 0 && extra != ring->currentIndex()) ring->removeItem(extra);
}

// A value the ring does not list shows on the ring's item for every other
// value, where the panel file names one ("anyOtherValue"), else on an extra
// item that names it.
void WriteRing(Control &c, QComboBox *ring, int value) {
    c.kept.value.reset();
    int index = ListedItem(ring, value);
    if (const QVariant other = ring->property("anyOtherValue"); index < 0 && other.isValid()) {
        index = ListedItem(ring, other.toInt());
        if (index >= 0) c.kept.value = value;
    }
    if (index >= 0) {
        ring->setCurrentIndex(index);
        DropExtraItem(ring);
        Unmark(c);
        return;
    }
    int extra = ring->findData(true, ExtraItemRole);
    if (extra < 0) {
        ring->addItem({});
        extra = ring->count() - 1;
        ring->setItemData(extra, true, ExtraItemRole);
    }
    ring->setItemText(extra, QStringLiteral("CODE %1").arg(value));
    ring->setItemData(extra, value);
    ring->setCurrentIndex(extra);
    Mark(c, QStringLiteral("The sensor's value %1 has no item in this list.\n"
                           "It is kept as it is until you pick another item.")
                .arg(value));
}

// A value outside the usual range widens the range just enough to show it.
template <class Number> void WriteRanged(Control &c, Number *number, int value) {
    const int min = c.kept.minimum, max = c.kept.maximum;
    // Live displays are written every cycle: a spin box lays its text out
    // anew on every setRange and setValue, so only a change is passed on.
    const int low = std::min(value, min), high = std::max(value, max);
    if (number->minimum() != low || number->maximum() != high) number->setRange(low, high);
    if (number->value() != value) number->setValue(value);
    if (value >= min && value <= max)
        Unmark(c);
    else
        Mark(c, QStringLiteral("The sensor's value %1 lies outside the usual range %2 to %3.\n"
                               "It is kept as it is until you change it.")
                    .arg(value)
                    .arg(min)
                    .arg(max));
}

// Back to the usual range once the operator has moved the value into it.
template <class Number> void SettleRange(Control &c, Number *number) {
    const int value = number->value();
    if (value < c.kept.minimum || value > c.kept.maximum) return;
    number->setRange(c.kept.minimum, c.kept.maximum);
    Unmark(c);
}

} // namespace

void NoteUsualRange(Control &c) {
    if (auto *spin = qobject_cast<QSpinBox *>(c.widget)) {
        c.kept.minimum = spin->minimum();
        c.kept.maximum = spin->maximum();
    } else if (auto *slider = qobject_cast<QAbstractSlider *>(c.widget)) {
        c.kept.minimum = slider->minimum();
        c.kept.maximum = slider->maximum();
    }
}

bool WriteKept(Control &c, int value) {
    const QSignalBlocker quiet(c.widget);
    if (auto *ring = qobject_cast<QComboBox *>(c.widget))
        WriteRing(c, ring, value);
    else if (auto *spin = qobject_cast<QSpinBox *>(c.widget))
        WriteRanged(c, spin, value);
    else if (auto *slider = qobject_cast<QAbstractSlider *>(c.widget))
        WriteRanged(c, slider, value);
    else
        return false;
    return true;
}

bool ReadKept(const Control &c, int *value) {
    if (!c.kept.value) return false;
    *value = *c.kept.value;
    return true;
}

void OperatorChanged(Control &c) {
    const QSignalBlocker quiet(c.widget);
    if (auto *ring = qobject_cast<QComboBox *>(c.widget)) {
        c.kept.value.reset();
        DropExtraItem(ring);
        Unmark(c);
    } else if (auto *spin = qobject_cast<QSpinBox *>(c.widget))
        SettleRange(c, spin);
    else if (auto *slider = qobject_cast<QAbstractSlider *>(c.widget))
        SettleRange(c, slider);
}

} // namespace varnik::rte::detail

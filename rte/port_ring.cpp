/*
 * Treats the port number in each item's data as the fixed identity and the item's text as
 * disposable: relabelling and the closed ring's text both start from the number.
 */
#include "rte/port_ring.h"

#include "rte/serial.h"

#include <QAbstractItemView>
#include <QStylePainter>
#include <vector>

namespace varnik::rte {

void PortRing::RefreshLabels() {
    std::vector<int> ports;
    for (int i = 0; i < count(); ++i)
        ports.push_back(itemData(i).toInt());
    // Labels are matched to items by position, so ComPortLabels must give one for each number, in
    // the order asked.
    const std::vector<std::string> labels = ComPortLabels(ports);
    for (int i = 0; i < count(); ++i)
        setItemText(i, QString::fromStdString(labels[static_cast<size_t>(i)]));
    // The list may be wider than the closed ring.
    view()->setMinimumWidth(view()->sizeHintForColumn(0) + 2 * view()->frameWidth() + 8);
}

void PortRing::showPopup() {
    RefreshLabels();
    QComboBox::showPopup();
}

void PortRing::paintEvent(QPaintEvent *) {
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText = "COM" + QString::number(currentData().toInt());
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

} // namespace varnik::rte

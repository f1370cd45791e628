// The port ring: a ring of port numbers whose items name the device each
// number stands for. The labels are read again each time the operator opens
// the ring, so an adapter plugged in after start shows up; closed, the ring
// shows only "COM<n>".
#pragma once

#include <QComboBox>

namespace varnik::rte {

class PortRing : public QComboBox {
    Q_OBJECT

  public:
    using QComboBox::QComboBox;

    // Labels every item by the port number it holds; keeps the selection.
    void RefreshLabels();
    void showPopup() override;

  protected:
    void paintEvent(QPaintEvent *) override;
};

} // namespace varnik::rte

// A slide that shows its value beside its groove, also when the program set it.
#pragma once

#include <QSlider>

namespace varnik::rte {

class ValueSlider : public QSlider {
  public:
    using QSlider::QSlider;

  protected:
    // The groove and handle leave room on the right for the number; mouse
    // handling uses the same room, so the handle stays under the pointer.
    void initStyleOption(QStyleOptionSlider *option) const override;
    void paintEvent(QPaintEvent *event) override;

  private:
    int NumberWidth() const;
};

} // namespace varnik::rte

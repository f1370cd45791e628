// A one-line text label that never runs past its box: a text too long for
// it ends in "…" where it is cut, and the whole text is its tooltip. The
// label's text stays whole for the program.
#pragma once

#include <QLabel>

namespace varnik::rte {

class ElidedLabel : public QLabel {
    Q_OBJECT

  public:
    using QLabel::QLabel;

  protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

  private:
    bool Elided() const;
};

} // namespace varnik::rte

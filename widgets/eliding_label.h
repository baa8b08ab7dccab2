// A label for a text of any length in a column of its own: it never widens its window, and a text
// longer than its room ends in "…", its tooltip holding it whole.
#pragma once

#include <QLabel>

class ElidingLabel : public QLabel {
    Q_OBJECT
  public:
    explicit ElidingLabel(QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

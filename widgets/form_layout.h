// How a dialog lays out its lines of captions, boxes and buttons, and the order Tab walks through
// them: one way for every dialog.
#pragma once

#include <initializer_list>

class QHBoxLayout;
class QVBoxLayout;
class QWidget;

namespace forms {

// Tab (and Enter, through EnterAsTab) walks through these widgets of the form in this order.
void setTabOrder(QWidget* form, std::initializer_list<QWidget*> order);

// A gap of so many pixels between two groups of a line ("Bizonylatszám: [ ]   ID [ ]").
struct Gap {
    int pixels;
};
// One part of a line: a caption, a box, a button, or a gap (implicit, so a line lists its
// widgets).
class Part {
  public:
    Part(QWidget* widget) : widget_(widget) {}
    Part(Gap gap) : gap_(gap.pixels) {}
    QWidget* widget() const { return widget_; }
    int gap() const { return gap_; }

  private:
    QWidget* widget_ = nullptr;
    int gap_ = 0;
};
using Parts = std::initializer_list<Part>;

// A row split by the free space: `lead` from the left, `trail` at the right, each part at its own
// width. A dialog's closing buttons are a row with only a trail: splitRow({}, {Button2, Button3}).
QHBoxLayout* splitRow(Parts lead, Parts trail);
// Captions and boxes from the left, the free space after the last.
QHBoxLayout* fieldRow(Parts parts);
// A column split the same way: `lead` from the top, `trail` at the bottom (buttons beside a list).
QVBoxLayout* splitColumn(Parts lead, Parts trail = {});

}  // namespace forms

// How a dialog lays out its lines of captions, boxes and buttons, and the order Tab walks through
// them: one way for every dialog.
#pragma once

#include <initializer_list>

class QHBoxLayout;
class QVBoxLayout;
class QWidget;

namespace forms {

using Widgets = std::initializer_list<QWidget*>;

// Tab (and Enter, through EnterAsTab) walks through these widgets of the form in this order.
void setTabOrder(QWidget* form, Widgets order);

// A row split by the free space: `lead` from the left, `trail` at the right. A dialog's closing
// buttons are a row with only a trail: splitRow({}, {Button2, Button3}).
QHBoxLayout* splitRow(Widgets lead, Widgets trail);
// The same as a column: `lead` from the top, `trail` at the bottom (the buttons beside a list).
QVBoxLayout* splitColumn(Widgets lead, Widgets trail = {});

// A gap of so many pixels between two groups of a field row ("Bizonylatszám: [ ]   ID [ ]").
struct Gap {
    int pixels;
};
// One part of a field row: a caption, a box, or a gap (implicit, so a row lists its widgets).
class RowPart {
  public:
    RowPart(QWidget* widget) : widget_(widget) {}
    RowPart(Gap gap) : gap_(gap.pixels) {}
    QWidget* widget() const { return widget_; }
    int gap() const { return gap_; }

  private:
    QWidget* widget_ = nullptr;
    int gap_ = 0;
};
// Captions and boxes at their own widths, left to right, the free space after the last.
QHBoxLayout* fieldRow(std::initializer_list<RowPart> parts);

}  // namespace forms

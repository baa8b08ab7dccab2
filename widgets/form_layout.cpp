// The layout and tab-order helpers of the dialogs.
#include "widgets/form_layout.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWidget>

namespace forms {

void setTabOrder(QWidget* form, std::initializer_list<QWidget*> order) {
    QWidget* previous = nullptr;
    for (QWidget* w : order) {
        Q_ASSERT(form == w || form->isAncestorOf(w));
        // Qt links one pair at a time, so the list is chained: {a, b, c} sets a before b, then b
        // before c.
        if (previous) QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

namespace {
void add(QBoxLayout* line, Parts parts) {
    for (const Part& part : parts) {
        // A part without a widget counts as a gap, and a null widget pointer thus adds a spacing
        // of 0.
        if (part.widget())
            line->addWidget(part.widget());
        else
            line->addSpacing(part.gap());
    }
}

template <class Line>
Line* split(Parts lead, Parts trail) {
    auto* line = new Line;
    add(line, lead);
    // The stretch takes the spare room between the groups; with an empty trail it comes last and
    // pushes the lead to the start.
    line->addStretch(1);
    add(line, trail);
    return line;
}
}  // namespace

QHBoxLayout* splitRow(Parts lead, Parts trail) {
    return split<QHBoxLayout>(lead, trail);
}

QHBoxLayout* fieldRow(Parts parts) {
    return split<QHBoxLayout>(parts, {});
}

QVBoxLayout* splitColumn(Parts lead, Parts trail) {
    return split<QVBoxLayout>(lead, trail);
}

}  // namespace forms
